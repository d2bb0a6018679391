// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/rendered_tunes.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "backends/sdl/tune_render.h"
#include "base/say.h"

namespace zv {

struct RenderedTunes::Shared {
    struct Tune {
        bool asked = false;                    // looked for, and rendered or being rendered
        std::shared_ptr<Rendering> rendering;  // whole, under way, or in memory
        std::shared_ptr<const Pcm> pcm;        // when it could not be written
    };
    struct Job {
        std::string name;
        std::vector<char> midi;
        std::unique_ptr<FileSink> sink;      // its part file; none where none can be made
        std::shared_ptr<Rendering> written;  // the part file as plays follow it
        bool check = false;  // `written` is the file in the folder, to be checked first
    };

    Shared(std::string f, int r, std::string d)
        : font(std::move(f)), rate(r), folder(std::move(d)) {}

    const std::string font;
    const int rate;
    const std::string folder;
    // Timed, so that a close never waits long on a thread the processor does not reach.
    std::timed_mutex lock;
    std::condition_variable_any changed;
    std::map<std::string, Tune> tunes;  // by rendering name
    std::deque<Job> jobs;
    bool busy = false;
    std::string current;  // the rendering being made, if any
    std::atomic<bool> stop{false};
    // The rendering under way stops at its next block: for a close, or for a tune that is
    // wanted now (`giveWay`), after which it begins again.
    std::atomic<bool> interrupt{false};
    bool giveWay = false;
    bool noMusic = false;           // the soundfont would not load, or a rendering failed
    std::atomic<bool> done{false};  // the thread is past its last touch of all this
};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Shared = RenderedTunes::Shared;
using Hold = std::unique_lock<std::timed_mutex>;

// How long a close waits for the rendering thread to reach its next block.
constexpr auto kLetGo = std::chrono::milliseconds(50);

// A rendering made in memory, as the mixer's sound.
std::shared_ptr<const Pcm> PcmOf(const std::vector<char>& wav) {
    if (wav.size() < kRenderingHeader) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.resize((wav.size() - kRenderingHeader) / 2);
    std::memcpy(pcm->samples.data(), wav.data() + kRenderingHeader, pcm->samples.size() * 2);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::int16_t& v : pcm->samples) {
            const auto u = static_cast<std::uint16_t>(v);
            v = static_cast<std::int16_t>((u >> 8) | (u << 8));
        }
    }
    return pcm;
}

enum class Outcome { kKept, kNone, kUnwritable };

// The job's part file, made while the tune is asked for, so that a play can follow it from
// the start and a folder that cannot be written leaves the tune to the live synth at once.
void MakePart(Shared& s, const std::string& path, Shared::Job& job) {
    if (s.stop) return;
    std::error_code ec;
    fs::create_directories(s.folder, ec);
    std::shared_ptr<Rendering> written = job.written;
    auto sink = std::make_unique<FileSink>(path);
    const std::string part = sink->PartPath();
    if (!sink->Opened() || (written != nullptr ? !written->FollowInstead(part)
                                               : (written = Rendering::Follow(part)) == nullptr)) {
        if (job.written != nullptr) job.written->Ended(false);
        job.written = nullptr;
        return;
    }
    sink->Tell(written.get());
    job.sink = std::move(sink);
    job.written = std::move(written);
}

// A rendering that gave way, in the queue again with a part file of its own, made fresh.
void Again(Shared& s, Shared::Job&& job) {
    Shared::Job again{std::move(job.name), std::move(job.midi), nullptr, nullptr};
    MakePart(s, s.folder + "/" + again.name, again);
    if (again.written == nullptr) return;  // the live synth plays it
    s.tunes[again.name].rendering = again.written;
    s.jobs.push_back(std::move(again));
}

// Renders the job into its part file, made when the tune was asked for, and puts it under its
// name. Making the part file and naming it both hold the lock and look at `stop` first, so
// that once a close holds the lock with `stop` set, the part files it removes are the last
// ones and nothing gets a final name.
Outcome RenderIntoFolder(Shared& s, Shared::Job& job) {
    if (job.sink == nullptr) return Outcome::kUnwritable;
    FontRefusal noFont;
    const bool rendered = RenderTune(s.font, job.midi, s.rate, *job.sink, &s.interrupt, &noFont);
    if (noFont.refused) {
        // No tune can be had then, nor by the live synth: said once, for the first.
        Say("zorvath: no music: cannot load the soundfont " + s.font +
            (noFont.why.empty() ? "" : ": " + noFont.why));
        const Hold hold(s.lock);
        s.noMusic = true;
    }
    const bool written = job.sink->Finish();
    const std::string sum = rendered && written ? ChecksumOfFile(job.sink->PartPath(), true) : "";
    const Hold hold(s.lock);
    s.current.clear();
    const bool stopped = s.interrupt;
    if (!stopped && !sum.empty() && job.sink->Commit(sum)) return Outcome::kKept;
    job.sink->Abandon();
    // The renderer's own faults would only come again in memory.
    return !stopped && (rendered || !written) ? Outcome::kUnwritable : Outcome::kNone;
}

// With the lock held and `stop` or `noMusic` set: the part files of the tunes still waiting go.
void DropWaiting(Shared& s) {
    for (Shared::Job& job : s.jobs) {
        if (job.sink == nullptr) continue;
        job.sink.reset();
        job.written->Ended(false);
    }
    s.jobs.clear();
}

// Checks or renders the job taken from the queue, with the lock held at the start and at the
// end.
void Serve(Shared& s, Shared::Job& job, Hold& hold) {
    if (job.check) {
        // Off the game's thread, which shows the title meanwhile; a play waits for it at
        // the tune's first frame. A file that does not match is rendered again for it.
        hold.unlock();
        const bool whole = job.written->Check();
        hold.lock();
        s.busy = false;
        if (!whole && !s.stop) {
            const std::string path = s.folder + "/" + job.name;
            RemoveFile(path);
            RemoveFile(ChecksumPath(path));
            MakePart(s, path, job);
            if (job.written != nullptr) {
                job.check = false;
                s.jobs.push_front(std::move(job));
            }
        }
        return;
    }
    if (job.sink != nullptr) s.current = job.sink->PartPath();
    hold.unlock();
    // The folder when it can be written; memory is the only place otherwise, and there
    // the live synth plays the tune meanwhile.
    const Outcome outcome = RenderIntoFolder(s, job);
    if (job.written != nullptr) job.written->Ended(outcome == Outcome::kKept);
    std::shared_ptr<const Pcm> pcm;
    if (outcome == Outcome::kUnwritable) {
        LowPriority();
        pcm = PcmOf(RenderTune(s.font, job.midi, s.rate, &s.stop));
    }
    hold.lock();
    s.busy = false;
    if (pcm != nullptr) s.tunes[job.name].pcm = std::move(pcm);
    if (s.giveWay && !s.stop) {
        // Begun again from its first block after the tune that is wanted now.
        s.giveWay = false;
        s.interrupt = false;
        if (outcome != Outcome::kKept) Again(s, std::move(job));
    }
}

// A job that failed by an exception (out of memory, most likely) would only fail again, and
// so would the tunes after it: the music is silent from here, said in one line.
void Failed(Shared& s, Shared::Job& job, const char* what) {
    if (job.written != nullptr) job.written->Ended(false);
    job.sink.reset();
    s.current.clear();
    s.busy = false;
    if (!s.noMusic) {
        try {
            Say(std::string("zorvath: no music: ") + what + " while rendering a tune");
        } catch (...) {  // nothing is left to say it with
        }
    }
    s.noMusic = true;
    DropWaiting(s);
}

void Work(Shared& s) {
    Hold hold(s.lock);
    for (;;) {
        s.changed.wait(hold, [&s] { return !s.jobs.empty() || s.stop; });
        if (s.stop) break;
        Shared::Job job = std::move(s.jobs.front());
        s.jobs.pop_front();
        s.busy = true;
        const char* failed = nullptr;
        try {
            Serve(s, job, hold);
        } catch (const std::bad_alloc&) {
            failed = "out of memory";
        } catch (...) {
            failed = "a fault";
        }
        if (!hold.owns_lock()) hold.lock();
        if (failed != nullptr) Failed(s, job, failed);
        s.changed.notify_all();
    }
    hold.unlock();
    s.changed.notify_all();
    s.done = true;
}

}  // namespace

RenderedTunes::RenderedTunes(std::string font, int rate, std::string folder)
    : shared_(std::make_shared<Shared>(std::move(font), rate, std::move(folder))) {
    RemoveStalePieces(shared_->folder);
}

RenderedTunes::~RenderedTunes() {
    Shared& s = *shared_;
    s.stop = true;
    s.interrupt = true;
    const auto until = Clock::now() + kLetGo;
    // Taken once after `stop` is set, so that the thread is not left between looking at it
    // and waiting; but never waited on past the deadline, as the thread may hold it while
    // the processor is busy elsewhere.
    {
        const Hold once(s.lock, until);
        if (once.owns_lock()) DropWaiting(s);
    }
    s.changed.notify_all();
    while (worker_.joinable() && !s.done && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker_.joinable() && !s.done) {
        // Once we hold the lock with `stop` set, the thread makes no part file and names none.
        const Hold hold(s.lock, Clock::now() + kLetGo / 5);
        if (hold.owns_lock()) {
            DropWaiting(s);
            if (!s.current.empty()) RemoveFile(s.current);
        }
        // It holds its own share of what it uses, and ends with the process at the latest.
        worker_.detach();
    } else {
        if (worker_.joinable()) worker_.join();
        const Hold hold(s.lock);
        DropWaiting(s);
    }
}

std::shared_ptr<const Rendering> RenderedTunes::Find(const std::vector<char>& midi) {
    return Look(midi, false);
}

std::shared_ptr<const Rendering> RenderedTunes::Follow(const std::vector<char>& midi) {
    return Look(midi, true);
}

std::shared_ptr<const Rendering> RenderedTunes::Look(const std::vector<char>& midi, bool underWay) {
    Shared& s = *shared_;
    const std::string name = RenderingName(s.font, midi, s.rate);
    if (name.empty()) return nullptr;
    const std::string path = s.folder.empty() ? "" : s.folder + "/" + name;
    const Hold hold(s.lock);
    if (s.noMusic) return nullptr;
    Shared::Tune& t = s.tunes[name];
    if (!t.asked) {
        t.asked = true;
        const std::shared_ptr<Rendering> cached =
            path.empty() ? nullptr : Rendering::OpenUnchecked(path, s.rate);
        // A play checks the file in the background; a look for a whole one at once.
        if (cached != nullptr && underWay) {
            t.rendering = cached;
            s.jobs.push_front({name, midi, nullptr, t.rendering, true});
            if (!s.current.empty()) {
                s.giveWay = true;
                s.interrupt = true;
            }
            if (!worker_.joinable()) worker_ = std::thread([shared = shared_] { Work(*shared); });
            s.changed.notify_all();
            return t.rendering;
        }
        if (cached != nullptr && cached->Check()) {
            t.rendering = cached;
            return t.rendering;
        }
        // Gone at once, so that no later run plays it even if this one ends first.
        Shared::Job job{name, midi, nullptr, nullptr};
        if (!path.empty()) {
            RemoveFile(path);
            RemoveFile(ChecksumPath(path));
            MakePart(s, path, job);
        }
        t.rendering = job.written;
        // A tune to be heard now goes before the one being rendered.
        if (underWay && t.rendering != nullptr && !s.current.empty()) {
            s.giveWay = true;
            s.interrupt = true;
            s.jobs.push_front(std::move(job));
        } else {
            s.jobs.push_back(std::move(job));
        }
        if (!worker_.joinable()) worker_ = std::thread([shared = shared_] { Work(*shared); });
        s.changed.notify_all();
    }
    if (t.rendering != nullptr && t.rendering->Abandoned()) t.rendering.reset();
    if (t.rendering == nullptr && t.pcm != nullptr) t.rendering = Rendering::InMemory(t.pcm);
    // A rendering that could not be kept is never tried again this run: the live synth
    // plays it.
    if (t.rendering == nullptr || (!underWay && !t.rendering->Whole())) return nullptr;
    return t.rendering;
}

bool RenderedTunes::NoMusic() const {
    const Hold hold(shared_->lock);
    return shared_->noMusic;
}

void RenderedTunes::WaitUntilIdle() {
    Shared& s = *shared_;
    Hold hold(s.lock);
    s.changed.wait(hold, [&s] { return (s.jobs.empty() && !s.busy) || s.stop; });
}

}  // namespace zv
