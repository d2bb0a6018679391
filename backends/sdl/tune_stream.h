// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune's rendering as the mixer streams it: from its file, a block at a time, whether the
// file is whole or still being written by the renderer; and the checksum that tells a whole
// one from a damaged one.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mixer/mixer.h"
#include "mixer/pcm.h"

namespace zv {

// A checksum over 64-bit words, so that a tune's 8 MB cost a couple of milliseconds at
// start; each step is a bijection of the state, so any one damaged word changes it. The
// words are in the machine's own order: a cache folder moved to another kind of machine
// only renders again.
class Checksum {
   public:
    // `n` is a multiple of 8 but at the end.
    void Add(const char* p, std::size_t n);
    std::string Text() const;

   private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
    std::uint64_t size_ = 0;
};

// One rendering, shared by the plays that stream it and by the renderer while it writes it.
// The file stays open for the run, so a rendering removed or replaced meanwhile still plays.
class Rendering {
   public:
    // The rendering at `path` when it is whole: a header this game writes for `rate`, and
    // bytes that match the checksum beside it. It is read once, a piece at a time, to check
    // it; null otherwise.
    static std::shared_ptr<Rendering> OpenWhole(const std::string& path, int rate);
    // The same rendering opened but not yet checked: until Check finds it whole, a play waits
    // at its first frame as it would for a rendering under way. Null when it has no header
    // for `rate` or no checksum beside it; either file there but not a regular one (a pipe, a
    // folder) is never waited on, and is said in one line.
    static std::shared_ptr<Rendering> OpenUnchecked(const std::string& path, int rate);
    // Reads the file once, a piece at a time, and lets it play if it matches its checksum.
    bool Check();
    // The part file `path` that renders it again, in place of a file that did not match its
    // checksum; a play waiting at the start follows it. False when it cannot be read.
    bool FollowInstead(const std::string& path);
    // The part file `path` that the renderer has just made and is to write; null when it
    // cannot be read.
    static std::shared_ptr<Rendering> Follow(const std::string& path);
    // A rendering kept in memory, where no file could be written.
    static std::shared_ptr<Rendering> InMemory(std::shared_ptr<const Pcm> pcm);

    ~Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    // The renderer's side: the file's first `bytes` are written, its header with them.
    void Written(std::uint64_t bytes);
    // The rendering is whole (all its bytes were written), or it will never be.
    void Ended(bool whole);

    bool Whole() const;
    bool Abandoned() const;

    // A play from the first frame. Where the renderer is behind, the play gives silence: before
    // the first frame it waits there, so that the tune begins at its start; later its time
    // goes on, so that it keeps time with the game. A file cut short under it ends the tune,
    // with one line.
    Mixer::MusicStream Play(std::shared_ptr<const Rendering> self) const;

   private:
    enum State { kGrowing, kWhole, kAbandoned };
    Rendering(int fd, std::string path);

    // Reads frames from `at` on into `out`; as MusicStream, and moves `at` and `begun`.
    std::size_t Read(std::uint64_t& at, bool& begun, std::int16_t* out, std::size_t frames) const;
    // Says once that the file was cut short.
    void Lost() const;

    const int fd_ = -1;  // another file may take its place, but never its number
    const std::string path_;
    std::uint64_t size_ = 0;  // unchecked: the file's, and the checksum it should have
    std::string sum_;
    std::shared_ptr<const Pcm> pcm_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<int> state_{kGrowing};
    mutable std::atomic<bool> said_{false};
};

}  // namespace zv
