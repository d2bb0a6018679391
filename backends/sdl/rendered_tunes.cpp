// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/rendered_tunes.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "backends/sdl/tune_render.h"
#include "base/parse_number.h"
#include "base/whole_file.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPart = ".part";

// Written beside the final name and renamed over it, so that a run stopped half way, or
// two runs at once, never leave a half file under the final name.
bool WriteWhole(const std::string& path, const std::vector<char>& bytes) {
    const std::string part = path + std::string(kPart) + std::to_string(ProcessId());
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

// A checksum over 64-bit words, so that a tune's 8 MB cost a couple of milliseconds at
// start; each step is a bijection of the state, so any one damaged word changes it. The
// words are in the machine's own order: a cache folder moved to another kind of machine
// only renders again.
class Checksum {
   public:
    // `n` is a multiple of 8 but at the end.
    void Add(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p + i, std::min<std::size_t>(8, n - i));
            h_ = (((h_ << 23) | (h_ >> 41)) ^ w) * 0x9e3779b97f4a7c15ull;
        }
        size_ += n;
    }
    std::string Text() const {
        char text[24];
        std::snprintf(text, sizeof text, "%016llx\n",
                      static_cast<unsigned long long>((h_ ^ size_) * 0x9e3779b97f4a7c15ull));
        return text;
    }

   private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
    std::uint64_t size_ = 0;
};

std::string ChecksumOf(const std::vector<char>& bytes) {
    Checksum sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.Text();
}

// The checksum of the file at `path`; "" when it cannot be read.
std::string ChecksumOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    Checksum sum;
    std::vector<char> block(std::size_t{1} << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        sum.Add(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    return in.bad() ? "" : sum.Text();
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

std::string ChecksumPath(const std::string& path) {
    return path + ".sum";
}

bool KeepRendering(const std::string& folder, const std::string& name,
                   const std::vector<char>& wav) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = folder + "/" + name;
    const std::string sum = ChecksumOf(wav);
    return WriteWhole(path, wav) && WriteWhole(ChecksumPath(path), {sum.begin(), sum.end()});
}

RenderedTunes::RenderedTunes(std::string font, int rate, std::string folder)
    : font_(std::move(font)), rate_(rate), folder_(std::move(folder)) {
    RemoveStalePieces();
}

// A run killed while it wrote a rendering leaves its part file, up to 9 MB; another run
// that is still writing keeps its own.
void RenderedTunes::RemoveStalePieces() const {
    if (folder_.empty()) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t at = name.rfind(kPart);
        if (name.rfind("tune-", 0) != 0 || at == std::string::npos) continue;
        const std::optional<int> pid =
            ParseNumber<int>(std::string_view(name).substr(at + kPart.size()));
        if (!pid || *pid <= 0 || ProcessRuns(*pid)) continue;
        fs::remove(entry.path(), ec);
    }
}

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
    if (!fs::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    char head[44];
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(head, sizeof head) || !LooksLikeRendering(head, sizeof head, size, rate_)) {
            return false;
        }
    }
    // Damaged samples under a whole header would play as noise at every start.
    const std::optional<std::string> kept = ReadWholeFile(ChecksumPath(path), nullptr, 4096);
    return kept && *kept == ChecksumOfFile(path);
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
            // Gone at once, so that no later run plays it even if this one ends first.
            std::error_code ec;
            if (!path.empty()) {
                fs::remove(path, ec);
                fs::remove(ChecksumPath(path), ec);
            }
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
        if (!wav.empty() && !folder_.empty()) written = KeepRendering(folder_, job.name, wav);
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
