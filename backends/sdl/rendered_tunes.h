// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tunes as the mixer's sounds, rendered ahead of time: from the player's cache folder
// ($XDG_CACHE_HOME/zorvath, by default ~/.cache/zorvath) when an earlier run rendered them,
// otherwise rendered on a thread of low priority while the live synth plays them, for their
// next play. Each rendering keeps its checksum beside it, and one that no longer matches it
// is removed and rendered again.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mixer/pcm.h"

namespace zv {

// The file beside the rendering `path` that holds its checksum.
std::string ChecksumPath(const std::string& path);

// Writes `wav` as the rendering `name` in `folder`, and its checksum beside it; false when
// either cannot be written.
bool KeepRendering(const std::string& folder, const std::string& name,
                   const std::vector<char>& wav);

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

    // The rendering of this MIDI file when it is ready; otherwise null, and its rendering is
    // started (once).
    std::shared_ptr<const Pcm> Find(const std::vector<char>& midi);

    // Blocks until no rendering is under way; for tests and benchmarks.
    void WaitUntilIdle();

    // What the rendering thread shares with us; it outlives us when the thread is let go.
    struct Shared;

   private:
    std::shared_ptr<Shared> shared_;
    std::map<std::string, std::shared_ptr<const Pcm>> music_;  // by rendering name
    std::thread worker_;
};

}  // namespace zv
