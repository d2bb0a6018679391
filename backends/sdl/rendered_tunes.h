// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tunes as SDL_mixer music rendered ahead of time: from the player's cache folder
// ($XDG_CACHE_HOME/zorvath, by default ~/.cache/zorvath) when an earlier run rendered them,
// otherwise rendered on a thread of low priority while the live synth plays them, for their
// next play.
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

class RenderedTunes {
   public:
    // `folder` "" keeps renderings in memory only.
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
