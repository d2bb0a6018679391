// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tunes as SDL_mixer music rendered ahead of time: from the player's cache folder
// ($XDG_CACHE_HOME/zorvath, by default ~/.cache/zorvath) when an earlier run rendered them,
// otherwise rendered on a thread of low priority while the live synth plays them, for their
// next play. Each rendering keeps its checksum beside it, and one that no longer matches it
// is removed and rendered again.
#pragma once
#include <SDL_mixer.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    ~RenderedTunes();
    RenderedTunes(const RenderedTunes&) = delete;
    RenderedTunes& operator=(const RenderedTunes&) = delete;

    // The music of this MIDI file when its rendering is ready; otherwise null, and its
    // rendering is started (once).
    Mix_Music* Find(const std::vector<char>& midi);

    // Blocks until no rendering is under way; for tests and benchmarks.
    void WaitUntilIdle();

   private:
    struct Tune {
        bool asked = false;     // looked for, and rendered or being rendered
        bool ready = false;     // `file` written or `wav` filled
        bool inFile = false;    // the rendering is the file `path`
        std::vector<char> wav;  // when it could not be written
        Mix_Music* music = nullptr;
    };
    struct Job {
        std::string name;
        std::vector<char> midi;
    };

    bool CachedInFile(const std::string& path) const;
    void RemoveStalePieces() const;
    void Work();

    const std::string font_;
    const int rate_;
    const std::string folder_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::string, Tune> tunes_;  // by rendering name
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace zv
