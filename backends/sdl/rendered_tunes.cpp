// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/rendered_tunes.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "backends/sdl/tune_render.h"
#include "base/parse_number.h"
#include "base/whole_file.h"
#include "platform/files.h"

namespace zv {

struct RenderedTunes::Shared {
    struct Tune {
        bool asked = false;              // looked for, and rendered or being rendered
        bool ready = false;              // `file` written or `wav` filled
        bool inFile = false;             // the rendering is the file `path`
        std::shared_ptr<const Pcm> pcm;  // when it could not be written
    };
    struct Job {
        std::string name;
        std::vector<char> midi;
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
    std::string current;  // the rendering whose part file is open, if any
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};  // the thread is past its last touch of all this
};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Shared = RenderedTunes::Shared;
using Hold = std::unique_lock<std::timed_mutex>;

constexpr std::string_view kPart = ".part";
// How long a close waits for the rendering thread to reach its next block.
constexpr auto kLetGo = std::chrono::milliseconds(50);

// A file is written beside its final name and renamed over it, so that a run stopped half
// way, or two runs at once, never leave a half file under the final name.
std::string PartPath(const std::string& path) {
    return path + std::string(kPart) + std::to_string(ProcessId());
}

void Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string part = PartPath(path);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            Remove(part);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) Remove(part);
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

// The checksum of the file at `path`; "" when it cannot be read. `inPieces` gives the
// processor away after each piece read, as the rendering's blocks do.
std::string ChecksumOfFile(const std::string& path, bool inPieces = false) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    Checksum sum;
    std::vector<char> block(std::size_t{1} << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        sum.Add(block.data(), static_cast<std::size_t>(in.gcount()));
        if (inPieces) std::this_thread::yield();
    }
    return in.bad() ? "" : sum.Text();
}

// A rendering's samples in the machine's own order.
void FromLittleEndian(std::vector<std::int16_t>& samples) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::int16_t& v : samples) {
            const auto u = static_cast<std::uint16_t>(v);
            v = static_cast<std::int16_t>((u >> 8) | (u << 8));
        }
    }
}

// A rendering made in memory, as the mixer's sound.
std::shared_ptr<const Pcm> PcmOf(const std::vector<char>& wav) {
    if (wav.size() < kRenderingHeader) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.resize((wav.size() - kRenderingHeader) / 2);
    std::memcpy(pcm->samples.data(), wav.data() + kRenderingHeader, pcm->samples.size() * 2);
    FromLittleEndian(pcm->samples);
    return pcm;
}

// The rendering at `path` as the mixer's sound, when it is whole: a header this game writes
// for `rate`, and samples that match the checksum beside them. The file is read once, into
// the samples' own memory with its header in front, which then goes.
std::shared_ptr<const Pcm> ReadRendering(const std::string& path, int rate) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size < kRenderingHeader || size > 0xffffffffull) return nullptr;
    // Damaged samples under a whole header would play as noise at every start.
    const std::optional<std::string> kept = ReadWholeFile(ChecksumPath(path), nullptr, 4096);
    if (!kept) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.resize(static_cast<std::size_t>(size + 1) / 2);
    char* bytes = reinterpret_cast<char*>(pcm->samples.data());
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes, static_cast<std::streamsize>(size))) return nullptr;
    if (!LooksLikeRendering(bytes, static_cast<std::size_t>(size), size, rate)) return nullptr;
    Checksum sum;
    sum.Add(bytes, static_cast<std::size_t>(size));
    if (sum.Text() != *kept) return nullptr;
    pcm->samples.erase(pcm->samples.begin(),
                       pcm->samples.begin() + static_cast<std::ptrdiff_t>(kRenderingHeader / 2));
    pcm->samples.resize(static_cast<std::size_t>(size - kRenderingHeader) / 2);
    FromLittleEndian(pcm->samples);
    return pcm;
}

// Puts the whole rendering `part` under its name `path` with its checksum `sum` beside it.
// The checksum goes first, so that a rendering under its name always has one.
bool Commit(const std::string& path, const std::string& part, const std::string& sum) {
    if (!WriteWhole(ChecksumPath(path), sum)) return false;
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) Remove(ChecksumPath(path));
    return !ec;
}

// A rendering written to its part file block by block as it is made.
class FileSink : public TuneSink {
   public:
    explicit FileSink(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}
    bool Opened() const { return out_.is_open(); }
    bool Append(const char* bytes, std::size_t n) override {
        return static_cast<bool>(out_.write(bytes, static_cast<std::streamsize>(n)));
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
};

enum class Outcome { kKept, kNone, kUnwritable };

// Renders the job into the cache folder. Making the part file and putting it under its
// name both hold the lock and look at `stop` first, so that once a close holds the lock with
// `stop` set, the part file it removes is the last one and nothing gets a final name.
Outcome RenderIntoFolder(Shared& s, const Shared::Job& job) {
    std::error_code ec;
    fs::create_directories(s.folder, ec);
    const std::string path = s.folder + "/" + job.name;
    const std::string part = PartPath(path);
    std::optional<FileSink> sink;
    {
        const Hold hold(s.lock);
        if (s.stop) return Outcome::kNone;
        sink.emplace(part);
        if (!sink->Opened()) return Outcome::kUnwritable;
        s.current = job.name;
    }
    const bool rendered = RenderTune(s.font, job.midi, s.rate, *sink, &s.stop);
    const bool written = sink->Close();
    const std::string sum = rendered && written ? ChecksumOfFile(part, true) : "";
    const Hold hold(s.lock);
    s.current.clear();
    const bool stopped = s.stop;
    if (!stopped && !sum.empty() && Commit(path, part, sum)) return Outcome::kKept;
    Remove(part);
    // The renderer's own faults would only come again in memory.
    return !stopped && (rendered || !written) ? Outcome::kUnwritable : Outcome::kNone;
}

// The rendering goes after the game and the live synth, at a low priority of the ordinary
// kind that never takes the processor from another thread when it wakes. Not at idle
// priority, nor at the lowest nice value: a process ends only once each of its threads has
// run again, and on a busy machine a thread of such low priority that has just had the
// processor waits up to seconds for its turn, so the game would take that long to close.
// At nice 10 the wait is tens of milliseconds; it takes a tenth of a busy processor.
void LowPriority() {
    sched_param p{};
    (void)pthread_setschedparam(pthread_self(), SCHED_BATCH, &p);
    ::setpriority(PRIO_PROCESS, 0, 10);  // this thread's alone, on Linux
}

void Work(Shared& s) {
    LowPriority();
    Hold hold(s.lock);
    for (;;) {
        s.changed.wait(hold, [&s] { return !s.jobs.empty() || s.stop; });
        if (s.stop) break;
        Shared::Job job = std::move(s.jobs.front());
        s.jobs.pop_front();
        s.busy = true;
        hold.unlock();
        // The folder when it can be written; memory is the only place otherwise.
        const Outcome outcome = s.folder.empty() ? Outcome::kUnwritable : RenderIntoFolder(s, job);
        std::shared_ptr<const Pcm> pcm;
        if (outcome == Outcome::kUnwritable) {
            pcm = PcmOf(RenderTune(s.font, job.midi, s.rate, &s.stop));
        }
        hold.lock();
        s.busy = false;
        Shared::Tune& t = s.tunes[job.name];
        if (outcome == Outcome::kKept || pcm != nullptr) {
            t.ready = true;
            t.inFile = outcome == Outcome::kKept;
            t.pcm = std::move(pcm);
        }
        s.changed.notify_all();
    }
    hold.unlock();
    s.changed.notify_all();
    s.done = true;
}

// A run killed while it wrote a rendering leaves its part file, up to 9 MB; another run
// that is still writing keeps its own.
void RemoveStalePieces(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t at = name.rfind(kPart);
        if (name.rfind("tune-", 0) != 0 || at == std::string::npos) continue;
        const std::optional<int> pid =
            ParseNumber<int>(std::string_view(name).substr(at + kPart.size()));
        if (!pid || *pid <= 0 || ProcessRuns(*pid)) continue;
        fs::remove(entry.path(), ec);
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
    const std::string part = PartPath(path);
    FileSink sink(part);
    const bool written = sink.Append(wav.data(), wav.size()) && sink.Close();
    if (written && Commit(path, part, ChecksumOf(wav))) return true;
    Remove(part);
    return false;
}

RenderedTunes::RenderedTunes(std::string font, int rate, std::string folder)
    : shared_(std::make_shared<Shared>(std::move(font), rate, std::move(folder))) {
    RemoveStalePieces(shared_->folder);
}

RenderedTunes::~RenderedTunes() {
    Shared& s = *shared_;
    s.stop = true;
    const auto until = Clock::now() + kLetGo;
    // Taken once after `stop` is set, so that the thread is not left between looking at it
    // and waiting; but never waited on past the deadline, as the thread may hold it while
    // the processor is busy elsewhere.
    { const Hold once(s.lock, until); }
    s.changed.notify_all();
    while (worker_.joinable() && !s.done && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker_.joinable() && !s.done) {
        // Once we hold the lock with `stop` set, the thread makes no part file and names none.
        const Hold hold(s.lock, Clock::now() + kLetGo / 5);
        if (hold.owns_lock() && !s.current.empty()) Remove(PartPath(s.folder + "/" + s.current));
        // It holds its own share of what it uses, and ends with the process at the latest.
        worker_.detach();
    } else if (worker_.joinable()) {
        worker_.join();
    }
}

std::shared_ptr<const Pcm> RenderedTunes::Find(const std::vector<char>& midi) {
    Shared& s = *shared_;
    const std::string name = RenderingName(s.font, midi, s.rate);
    if (name.empty()) return nullptr;
    std::shared_ptr<const Pcm>& music = music_[name];
    if (music != nullptr) return music;
    const std::string path = s.folder.empty() ? "" : s.folder + "/" + name;
    const Hold hold(s.lock);
    Shared::Tune& t = s.tunes[name];
    if (!t.asked) {
        t.asked = true;
        if (!path.empty() && (music = ReadRendering(path, s.rate)) != nullptr) {
            t.ready = t.inFile = true;
            return music;
        }
        // Gone at once, so that no later run plays it even if this one ends first.
        if (!path.empty()) {
            Remove(path);
            Remove(ChecksumPath(path));
        }
        s.jobs.push_back({name, midi});
        if (!worker_.joinable()) worker_ = std::thread([shared = shared_] { Work(*shared); });
        s.changed.notify_all();
    }
    if (!t.ready) return nullptr;
    music = t.inFile ? ReadRendering(path, s.rate) : t.pcm;
    // A file that will not play is never tried again this run: the live synth plays it.
    if (music == nullptr) t.ready = false;
    return music;
}

void RenderedTunes::WaitUntilIdle() {
    Shared& s = *shared_;
    Hold hold(s.lock);
    s.changed.wait(hold, [&s] { return (s.jobs.empty() && !s.busy) || s.stop; });
}

}  // namespace zv
