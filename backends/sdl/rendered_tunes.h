// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tunes as the mixer's sounds, rendered ahead of time: from the player's cache folder
// ($XDG_CACHE_HOME/zorvath, by default ~/.cache/zorvath) when an earlier run rendered them,
// otherwise rendered on a thread of their own into that folder, where a play can follow the
// rendering as it is written; only where no file can be written is a tune rendered in memory
// while the live synth plays it. Each rendering keeps its checksum beside it, and one that no
// longer matches it is removed and rendered again.
#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/cache_files.h"
#include "backends/sdl/tune_stream.h"

namespace zv {

class RenderedTunes {
   public:
    // `folder` "" keeps renderings in memory only. Removes what renderings of runs that are
    // gone left half written in the folder.
    RenderedTunes(std::string font, int rate, std::string folder);
    // A rendering under way stops at its next block and leaves nothing in the folder. Its
    // thread is waited for a moment only: on a busy machine the processor may not reach it
    // for longer, and then it is let go, to end on its own or with the process.
    ~RenderedTunes();
    RenderedTunes(const RenderedTunes&) = delete;
    RenderedTunes& operator=(const RenderedTunes&) = delete;

    // The rendering of this MIDI file when it is whole; otherwise null, and its rendering is
    // started (once).
    std::shared_ptr<const Rendering> Find(const std::vector<char>& midi);
    // As Find, but a rendering under way in the folder is given too, to be followed as it is
    // written. Null only where there is no rendering to follow: the live synth plays then.
    std::shared_ptr<const Rendering> Follow(const std::vector<char>& midi);

    // Whether no tune can be had this run: the soundfont would not load for a rendering, or
    // a rendering failed by a fault that would only come again (said then, in one line).
    bool NoMusic() const;

    // Blocks until no rendering is under way; for tests and benchmarks.
    void WaitUntilIdle();

    // What the rendering thread shares with us; it outlives us when the thread is let go.
    struct Shared;

   private:
    std::shared_ptr<const Rendering> Look(const std::vector<char>& midi, bool underWay);

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace zv
