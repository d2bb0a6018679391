// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the tests of the rendered tunes share: the soundfont and rate the game renders with,
// a file's bytes, a MIDI file small enough to render in a moment, soundfonts made to order,
// and a child process to run something that may hang, abort or take much memory.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/tune_stream.h"
#include "base/little_endian.h"
#include "temp_dir.h"

namespace zv::testing {

inline constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr int kRate = 44100;
inline constexpr std::size_t kHeader = 44;  // a rendering's WAV header

inline std::vector<char> Bytes(const std::filesystem::path& p) {
    const std::string s = Slurp(p);
    return {s.begin(), s.end()};
}

// A file's bytes from `from` on as 16-bit samples in the machine's order.
inline std::vector<std::int16_t> Samples(const std::vector<char>& bytes, std::size_t from) {
    std::vector<std::int16_t> s(bytes.size() > from ? (bytes.size() - from) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + from, s.size() * 2);
    return s;
}

// The samples from the first clearly heard one on (rounded down to a whole stereo frame),
// so that outputs which began at different moments can be laid side by side.
inline std::vector<std::int16_t> FromFirstSound(const std::vector<std::int16_t>& s) {
    std::size_t i = 0;
    while (i < s.size() && std::abs(s[i]) <= 50) ++i;
    i &= ~std::size_t{1};
    return {s.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.size())), s.end()};
}

// A MIDI file of one short note.
inline std::vector<char> OneNote() {
    using namespace std::string_literals;
    const std::string bytes =
        "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"s  // one track, 480 ticks a beat
        "MTrk\0\0\0\x10"s
        "\0\xC0\0"s            // a piano
        "\0\x90\x3C\x64"s      // middle C ...
        "\x83\x60\x90\x3C\0"s  // ... for a beat
        "\0\xFF\x2F\0"s;       // the end
    return {bytes.begin(), bytes.end()};
}

// What one play of `r` gives, from its first frame to its end, asked for `block` frames at a
// time (at most a minute of them).
inline std::vector<std::int16_t> PlayedThrough(const std::shared_ptr<const Rendering>& r,
                                               std::size_t block = 1024) {
    Mixer::MusicStream play = r->Play(r);
    std::vector<std::int16_t> all, out(block * 2);
    for (std::size_t asked = 0; asked < std::size_t{60} * kRate; asked += block) {
        const std::size_t got = play(out.data(), block);
        all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * 2));
        if (got < block) break;
    }
    return all;
}

// The part file this process writes the rendering `path` into (its name, a dot, our process
// id, a random tag and ".part"); empty while there is none.
inline std::filesystem::path PartFileOf(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + "." + std::to_string(::getpid()) + ".";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 5 &&
            name.compare(name.size() - 5, 5, ".part") == 0) {
            return e.path();
        }
    }
    return {};
}

// A General MIDI soundfont of one preset (bank 0, program 0) whose one instrument has a zone
// for each of the first `zones` of `headers` sample headers (for all of them when 0), over a
// sample chunk of `points` 16-bit points of a loud wave, or of silence. Header k covers `span`
// points from `stride * k` (the whole chunk when `span` is 0), less the 46 points the format
// keeps after a sample.
struct FontPlan {
    std::uint32_t points = 2u << 20;  // 4 MB of samples
    std::uint32_t headers = 1;
    std::uint32_t stride = 0;
    std::uint32_t span = 0;
    std::uint32_t zones = 0;
    bool silent = false;  // its samples are a hole in the file, which costs no disk
};

// Writes the soundfont of `plan` to `path`.
inline void WriteSoundfont(const std::filesystem::path& path, const FontPlan& plan) {
    auto le = [](std::uint32_t v, int bytes) {
        std::string s(static_cast<std::size_t>(bytes), '\0');
        WriteLe(s.data(), v, bytes);
        return s;
    };
    auto chunk = [&le](const char* id, const std::string& body, std::uint32_t more = 0) {
        return std::string(id, 4) + le(static_cast<std::uint32_t>(body.size()) + more, 4) + body;
    };
    auto name = [](const char* n, std::size_t width) {
        std::string s(n);
        s.resize(width, '\0');
        return s;
    };
    const std::uint32_t n = plan.headers, zones = plan.zones == 0 ? n : plan.zones;
    std::string phdr = name("P", 20) + le(0, 2) + le(0, 2) + le(0, 2) + std::string(12, '\0');
    phdr += name("EOP", 20) + le(0, 2) + le(0, 2) + le(1, 2) + std::string(12, '\0');
    const std::string pbag = le(0, 2) + le(0, 2) + le(1, 2) + le(0, 2);
    const std::string pgen = le(41, 2) + le(0, 2) + std::string(4, '\0');
    const std::string inst = name("I", 20) + le(0, 2) + name("EOI", 20) + le(zones, 2);
    std::string ibag, igen, shdr;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (k < zones) {
            ibag += le(k, 2) + le(0, 2);
            igen += le(53, 2) + le(k, 2);
        }
        const std::uint32_t start = plan.stride * k;
        const std::uint32_t end = plan.span == 0 ? plan.points - 46 : start + plan.span;
        shdr += name("S", 20) + le(start, 4) + le(end, 4) + le(start + 8, 4) + le(end - 8, 4) +
                le(44100, 4) + std::string(1, '\x3C') + std::string(1, '\0') + le(0, 2) + le(1, 2);
    }
    ibag += le(zones, 2) + le(0, 2);
    igen += std::string(4, '\0');
    shdr += name("EOS", 46);
    const std::string mod(10, '\0');
    const std::string pdta = "pdta" + chunk("phdr", phdr) + chunk("pbag", pbag) +
                             chunk("pmod", mod) + chunk("pgen", pgen) + chunk("inst", inst) +
                             chunk("ibag", ibag) + chunk("imod", mod) + chunk("igen", igen) +
                             chunk("shdr", shdr);
    const std::string info = "INFO" + chunk("ifil", le(2, 2) + le(1, 2)) +
                             chunk("isng", name("EMU8000", 8)) + chunk("INAM", name("plan", 6));
    const std::uint32_t bytes = plan.points * 2;
    const std::string sdta = chunk("LIST", "sdta" + chunk("smpl", "", bytes), bytes);
    const std::string tail = chunk("LIST", pdta);
    const std::string head = chunk("LIST", info);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << chunk("RIFF", "sfbk" + head + sdta + tail, bytes)
               .substr(0, 12 + head.size() + sdta.size());
    if (plan.silent) {
        out.seekp(static_cast<std::streamoff>(bytes), std::ios::cur);
    } else {
        std::string smpl(bytes, '\0');
        for (std::uint32_t i = 0; i < plan.points; ++i) {
            WriteLe(&smpl[std::size_t{i} * 2], (i / 50) % 2 != 0 ? 12000 : 0xFFFF - 12000, 2);
        }
        out << smpl;
    }
    out << tail;
}

// How a child process ended, and what it cost.
struct ChildEnd {
    std::string how;  // "exit N", "killed by signal N" or "still running after N s"
    double seconds = 0;
    double peakMB = 0;  // its largest resident size
    std::string err;    // what it wrote on stderr
};

// Runs `body` in a child process, its exit code the child's, its stderr kept in `errFile`;
// one still running after `limit` is killed.
inline ChildEnd InChild(const std::filesystem::path& errFile, const std::function<int()>& body,
                        std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) ::_exit(90);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ChildEnd end;
    int status = 0;
    rusage use{};
    bool killed = false;
    while (pid > 0 && ::wait4(pid, &status, WNOHANG, &use) != pid) {
        if (!killed && std::chrono::steady_clock::now() - start > limit) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    end.peakMB = static_cast<double>(use.ru_maxrss) / 1024;
    end.how = killed                ? "still running after " + std::to_string(limit.count()) + " s"
              : pid < 0             ? "no child"
              : WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                    : "exit " + std::to_string(WEXITSTATUS(status));
    end.err = Slurp(errFile);
    return end;
}

}  // namespace zv::testing
