// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/tune_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/tune_render.h"
#include "base/little_endian.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

constexpr std::size_t kFrameBytes = 4;

// A whole pread, but for the end of the file; -1 on an error.
long long ReadAt(int fd, char* to, std::size_t n, std::uint64_t at) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, to + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(got);
}

// A descriptor of the regular file `path` to read, opened as OpenToRead does: a pipe or a
// folder in its place holds nothing up. -1, with `why` set, otherwise.
int OpenFd(const std::string& path, std::string& why) {
    const InFile in = OpenToRead(PathOf(path), why);
    if (!in) return -1;
    const int fd = ::fcntl(::fileno(in.get()), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

// A file of the cache that is there but cannot be read is said once; then the tune is
// rendered again, as it is when its file is damaged.
void SayUnread(const std::string& what, const std::string& path, const std::string& why) {
    if (why != "no such file") Say("zorvath: cannot read " + what + " " + path + ": " + why);
}

// The checksum kept at `path`, a line of a few bytes; none when it cannot be read, or is no
// checksum of ours.
std::optional<std::string> ReadChecksum(const std::string& path) {
    std::string why;
    const InFile in = OpenToRead(PathOf(path), why);
    if (!in) {
        SayUnread("the checksum of a cached tune", path, why);
        return std::nullopt;
    }
    char line[64];
    const std::size_t got = std::fread(line, 1, sizeof line, in.get());
    if (got == sizeof line || std::ferror(in.get()) != 0) return std::nullopt;
    return std::string(line, got);
}

}  // namespace

void Checksum::Add(const char* p, std::size_t n) {
    // Whole words by a copy of fixed size, which is one load; a cached tune is checked as the
    // title comes up. The last few bytes are a word filled out with zeros.
    const auto mix = [this](std::uint64_t w) {
        h_ = (((h_ << 23) | (h_ >> 41)) ^ w) * 0x9e3779b97f4a7c15ull;
    };
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    if (i < n) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        mix(w);
    }
    size_ += n;
}

std::string Checksum::Text() const {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx\n",
                  static_cast<unsigned long long>((h_ ^ size_) * 0x9e3779b97f4a7c15ull));
    return text;
}

Rendering::Rendering(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

Rendering::~Rendering() {
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<Rendering> Rendering::OpenWhole(const std::string& path, int rate) {
    std::shared_ptr<Rendering> r = OpenUnchecked(path, rate);
    return r != nullptr && r->Check() ? r : nullptr;
}

std::shared_ptr<Rendering> Rendering::OpenUnchecked(const std::string& path, int rate) {
    // Damaged samples under a whole header would play as noise at every start.
    std::optional<std::string> kept = ReadChecksum(ChecksumPath(path));
    if (!kept) return nullptr;
    std::string why;
    const int fd = OpenFd(path, why);
    if (fd < 0) {
        SayUnread("the cached tune", path, why);
        return nullptr;
    }
    std::shared_ptr<Rendering> r(new Rendering(fd, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return nullptr;
    r->size_ = static_cast<std::uint64_t>(st.st_size);
    r->sum_ = std::move(*kept);
    char header[kRenderingHeader];
    if (ReadAt(fd, header, sizeof header, 0) != static_cast<long long>(sizeof header) ||
        !LooksLikeRendering(header, sizeof header, r->size_, rate)) {
        return nullptr;
    }
    return r;
}

bool Rendering::Check() {
    // A piece at a time: the whole file is never in memory.
    Checksum sum;
    std::vector<char> piece(std::size_t{1} << 16);
    std::uint64_t at = 0;
    while (at < size_) {
        const long long got = ReadAt(fd_, piece.data(), piece.size(), at);
        if (got <= 0) return false;
        sum.Add(piece.data(), static_cast<std::size_t>(got));
        at += static_cast<std::uint64_t>(got);
    }
    if (at != size_ || sum.Text() != sum_) return false;
    Written(size_);
    Ended(true);
    return true;
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the file read
bool Rendering::FollowInstead(const std::string& path) {
    std::string why;
    const int fd = OpenFd(path, why);
    if (fd < 0) return false;
    // In one step, so that a read on the audio thread meanwhile reads one file or the other.
    const bool taken = ::dup2(fd, fd_) == fd_;
    ::close(fd);
    return taken;
}

std::shared_ptr<Rendering> Rendering::Follow(const std::string& path) {
    std::string why;
    const int fd = OpenFd(path, why);
    if (fd < 0) return nullptr;
    return std::shared_ptr<Rendering>(new Rendering(fd, path));
}

std::shared_ptr<Rendering> Rendering::InMemory(std::shared_ptr<const Pcm> pcm) {
    std::shared_ptr<Rendering> r(new Rendering(-1, ""));
    r->pcm_ = std::move(pcm);
    r->state_ = kWhole;
    return r;
}

void Rendering::Written(std::uint64_t bytes) {
    written_.store(bytes, std::memory_order_release);
}

void Rendering::Ended(bool whole) {
    state_.store(whole ? kWhole : kAbandoned, std::memory_order_release);
}

bool Rendering::Whole() const {
    return state_.load(std::memory_order_acquire) == kWhole;
}

bool Rendering::Abandoned() const {
    return state_.load(std::memory_order_acquire) == kAbandoned;
}

Mixer::MusicStream Rendering::Play(std::shared_ptr<const Rendering> self) const {
    return [self = std::move(self), at = std::uint64_t{0}, begun = false](
               std::int16_t* out, std::size_t frames) mutable {
        return self->Read(at, begun, out, frames);
    };
}

std::size_t Rendering::Read(std::uint64_t& at, bool& begun, std::int16_t* out,
                            std::size_t frames) const {
    std::size_t got = 0;
    // The state first: once it says whole, the count read after it is the last.
    const int state = state_.load(std::memory_order_acquire);
    if (pcm_ != nullptr) {
        const std::uint64_t have = pcm_->Frames();
        got = static_cast<std::size_t>(std::min<std::uint64_t>(frames, have - std::min(at, have)));
        std::memcpy(out, pcm_->samples.data() + at * 2, got * kFrameBytes);
        at += got;
        return got;
    }
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    const std::uint64_t have =
        written > kRenderingHeader ? (written - kRenderingHeader) / kFrameBytes : 0;
    if (at < have) {
        got = static_cast<std::size_t>(std::min<std::uint64_t>(frames, have - at));
        const std::size_t bytes = got * kFrameBytes;
        if (ReadAt(fd_, reinterpret_cast<char*>(out), bytes, kRenderingHeader + at * kFrameBytes) !=
            static_cast<long long>(bytes)) {
            Lost();
            return 0;
        }
        SamplesFromLe(out, got * 2);
        at += got;
        begun = true;
    }
    if (got == frames || state != kGrowing) return got;
    // The renderer is behind.
    std::memset(out + got * 2, 0, (frames - got) * kFrameBytes);
    if (begun) at += frames - got;
    return frames;
}

void Rendering::Lost() const {
    if (said_.exchange(true)) return;
    Say("zorvath: the music stopped: its rendering " + path_ + " was cut short");
}

}  // namespace zv
