// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The cache folder's files: a rendering written block by block into its part file, beside
// its final name, then renamed over it with its checksum beside it; and the part files that
// runs which are gone left behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/tune_render.h"
#include "backends/sdl/tune_stream.h"
#include "platform/files.h"

namespace zv {

// The file beside the rendering `path` that holds its checksum.
std::string ChecksumPath(const std::string& path);

// Writes `wav` as the rendering `name` in `folder`, and its checksum beside it; false when
// either cannot be written.
bool KeepRendering(const std::string& folder, const std::string& name,
                   const std::vector<char>& wav);

void RemoveFile(const std::string& path);

// The checksum of the regular file at `path`; "" when it cannot be read. `inPieces` gives the
// processor away after each piece read, as the rendering's blocks do.
std::string ChecksumOfFile(const std::string& path, bool inPieces = false);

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

// A rendering written block by block into a part file of its own beside its final name `path`
// (a NewFile: made anew under a name no one can foresee, never through a link, readable by us
// alone until it is named); each block is in the file, for the plays that follow it, before
// the next one is made. A part file never named is removed with the sink.
class FileSink : public TuneSink {
   public:
    explicit FileSink(const std::string& path, Rendering* followed = nullptr);
    bool Opened() const { return file_.IsOpen(); }
    // The part file's name, which plays follow while it is written.
    std::string PartPath() const { return file_.TemporaryPath().string(); }
    void Tell(Rendering* followed) { followed_ = followed; }
    bool Append(const char* bytes, std::size_t n) override;
    bool RewriteHeader(const char* header, std::size_t n) override;
    // False when a write failed or the file would not take all that was written.
    bool Finish();
    // Puts the rendering under its name with its checksum `sum` beside it. The checksum goes
    // first, so that a rendering under its name always has one. False, with the part file
    // removed, when either cannot be put there.
    bool Commit(const std::string& sum);
    void Abandon() { file_.Abandon(); }

   private:
    std::string path_;
    NewFile file_;
    Rendering* followed_;
    std::uint64_t written_ = 0;
};

}  // namespace zv
