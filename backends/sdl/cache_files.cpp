// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/cache_files.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>

#include "base/parse_number.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPart = ".part";

std::string ChecksumOf(const std::vector<char>& bytes) {
    Checksum sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.Text();
}

// Written beside its name and renamed over it, as a rendering is.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string part = PartPath(path);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            RemoveFile(part);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) RemoveFile(part);
    return !ec;
}

}  // namespace

void LowPriority() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    sched_param p{};
    (void)pthread_setschedparam(pthread_self(), SCHED_BATCH, &p);
    ::setpriority(PRIO_PROCESS, 0, 10);  // this thread's alone, on Linux
}

// A file is written beside its final name and renamed over it, so that a run stopped half
// way, or two runs at once, never leave a half file under the final name.
std::string PartPath(const std::string& path) {
    return path + std::string(kPart) + std::to_string(ProcessId());
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string ChecksumOfFile(const std::string& path, bool inPieces) {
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

bool Commit(const std::string& path, const std::string& part, const std::string& sum) {
    if (!WriteWhole(ChecksumPath(path), sum)) return false;
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) RemoveFile(ChecksumPath(path));
    return !ec;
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
    RemoveFile(part);
    return false;
}

}  // namespace zv
