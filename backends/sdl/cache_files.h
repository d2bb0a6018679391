// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The cache folder's files: a rendering written block by block into its part file, beside
// its final name, then renamed over it with its checksum beside it; and the part files that
// runs which are gone left behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/tune_render.h"
#include "backends/sdl/tune_stream.h"

namespace zv {

// The file beside the rendering `path` that holds its checksum.
std::string ChecksumPath(const std::string& path);

// Writes `wav` as the rendering `name` in `folder`, and its checksum beside it; false when
// either cannot be written.
bool KeepRendering(const std::string& folder, const std::string& name,
                   const std::vector<char>& wav);

// Where the rendering `path` is written by this run before it has its name.
std::string PartPath(const std::string& path);

void RemoveFile(const std::string& path);

// The checksum of the file at `path`; "" when it cannot be read. `inPieces` gives the
// processor away after each piece read, as the rendering's blocks do.
std::string ChecksumOfFile(const std::string& path, bool inPieces = false);

// Puts the whole rendering `part` under its name `path` with its checksum `sum` beside it.
// The checksum goes first, so that a rendering under its name always has one.
bool Commit(const std::string& path, const std::string& part, const std::string& sum);

// Removes the part files in `folder` of runs that are gone.
void RemoveStalePieces(const std::string& folder);

// The rendering goes after the game, at a low priority of the ordinary kind that never
// takes the processor from another thread when it wakes. Not at idle priority, nor at the
// lowest nice value: a process ends only once each of its threads has run again, and on a
// busy machine a thread of such low priority that has just had the processor waits up to
// seconds for its turn, so the game would take that long to close. At nice 10 the wait is
// tens of milliseconds; it takes a tenth of a busy processor. Once lowered it stays so.
void LowPriority();

// The first tune is heard from its rendering as it is made, so the soundfont's load and the
// tune's first seconds go at the game's own priority, as the live synth's would.
inline constexpr std::uint64_t kAheadAtFullSpeed = std::uint64_t{2} * 44100 * 4;

// A rendering written to its part file block by block as it is made; each block is in the
// file, for the plays that follow it, before the next one is made.
class FileSink : public TuneSink {
   public:
    explicit FileSink(const std::string& path, Rendering* followed = nullptr)
        : out_(path, std::ios::binary | std::ios::trunc), followed_(followed) {}
    bool Opened() const { return out_.is_open(); }
    void Tell(Rendering* followed) { followed_ = followed; }
    bool Append(const char* bytes, std::size_t n) override {
        if (!out_.write(bytes, static_cast<std::streamsize>(n)) || !out_.flush()) return false;
        written_ += n;
        if (followed_ != nullptr) followed_->Written(written_);
        if (written_ > kAheadAtFullSpeed) LowPriority();
        return true;
    }
    bool RewriteHeader(const char* header, std::size_t n) override {
        return out_.seekp(0) && out_.write(header, static_cast<std::streamsize>(n));
    }
    // False when a write failed or the file would not close whole.
    bool Close() {
        out_.close();
        return static_cast<bool>(out_);
    }

   private:
    std::ofstream out_;
    Rendering* followed_;
    std::uint64_t written_ = 0;
};

}  // namespace zv
