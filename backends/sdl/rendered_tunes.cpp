// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/rendered_tunes.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backends/sdl/tune_render.h"

namespace zv {
namespace {

// Written beside the final name and renamed over it, so that a run stopped half way, or
// two runs at once, never leave a half file under the final name.
bool WriteWhole(const std::string& path, const std::vector<char>& bytes) {
    const std::string part = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
    return !ec;
}

// The rendering runs only when the processor has nothing else to do: the game and the live
// synth go first.
void LowestPriority() {
    sched_param p{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &p) != 0) {
        ::setpriority(PRIO_PROCESS, 0, 19);
    }
}

}  // namespace

RenderedTunes::RenderedTunes(std::string font, int rate, std::string folder)
    : font_(std::move(font)), rate_(rate), folder_(std::move(folder)) {}

RenderedTunes::~RenderedTunes() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [name, tune] : tunes_) {
        if (tune.music != nullptr) Mix_FreeMusic(tune.music);
    }
}

bool RenderedTunes::CachedInFile(const std::string& path) const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    char head[44];
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && LooksLikeRendering(head, sizeof head, size, rate_);
}

Mix_Music* RenderedTunes::Find(const std::vector<char>& midi) {
    const std::string name = RenderingName(font_, midi, rate_);
    if (name.empty()) return nullptr;
    const std::string path = folder_.empty() ? "" : folder_ + "/" + name;
    std::unique_lock<std::mutex> hold(lock_);
    Tune& t = tunes_[name];
    if (t.music != nullptr) return t.music;
    if (!t.asked) {
        t.asked = true;
        if (!path.empty() && CachedInFile(path)) {
            t.ready = t.inFile = true;
        } else {
            jobs_.push_back({name, midi});
            if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
            changed_.notify_all();
        }
    }
    if (!t.ready) return nullptr;
    SDL_RWops* rw = t.inFile ? SDL_RWFromFile(path.c_str(), "rb")
                             : SDL_RWFromConstMem(t.wav.data(), static_cast<int>(t.wav.size()));
    t.music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    // A file that will not play is never tried again this run: the live synth plays it.
    if (t.music == nullptr) t.ready = false;
    return t.music;
}

void RenderedTunes::WaitUntilIdle() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return (jobs_.empty() && !busy_) || stop_; });
}

void RenderedTunes::Work() {
    LowestPriority();
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return !jobs_.empty() || stop_; });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        hold.unlock();
        std::vector<char> wav = RenderTune(font_, job.midi, rate_, &stop_);
        bool written = false;
        if (!wav.empty() && !folder_.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder_, ec);
            written = WriteWhole(folder_ + "/" + job.name, wav);
        }
        hold.lock();
        busy_ = false;
        Tune& t = tunes_[job.name];
        if (!wav.empty()) {
            t.ready = true;
            t.inFile = written;
            if (!written) t.wav = std::move(wav);
        }
        changed_.notify_all();
    }
}

}  // namespace zv
