// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/cache_files.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "base/parse_number.h"
#include "base/utf8_path.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// What a part file's name ends in: NewFile's ".PID.TAG.part", or ".partPID" as runs before it
// named theirs.
constexpr std::string_view kPart = ".part";

std::string ChecksumOf(const std::vector<char>& bytes) {
    Checksum sum;
    sum.Add(bytes.data(), bytes.size());
    return sum.Text();
}

// The run that wrote the part file `name` of the cache folder; none when it is no part file.
std::optional<int> WriterOf(std::string_view name) {
    if (name.rfind("tune-", 0) != 0) return std::nullopt;
    if (name.size() > kPart.size() && name.substr(name.size() - kPart.size()) == kPart) {
        name.remove_suffix(kPart.size());
        const std::size_t tag = name.rfind('.');
        if (tag == std::string_view::npos) return std::nullopt;
        name.remove_suffix(name.size() - tag);
        const std::size_t pid = name.rfind('.');
        if (pid == std::string_view::npos) return std::nullopt;
        return ParseNumber<int>(name.substr(pid + 1));
    }
    const std::size_t at = name.rfind(kPart);
    if (at == std::string_view::npos) return std::nullopt;
    return ParseNumber<int>(name.substr(at + kPart.size()));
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

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::string ChecksumOfFile(const std::string& path, bool inPieces) {
    std::string why;
    const InFile in = OpenToRead(PathOf(path), why);
    if (!in) return "";
    Checksum sum;
    std::vector<char> block(std::size_t{1} << 16);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in.get());
        if (got == 0) break;
        sum.Add(block.data(), got);
        if (inPieces) std::this_thread::yield();
    }
    return std::ferror(in.get()) != 0 ? "" : sum.Text();
}

// A run killed while it wrote a rendering leaves its part file, up to 9 MB; another run
// that is still writing keeps its own.
void RemoveStalePieces(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::optional<int> pid = WriterOf(entry.path().filename().string());
        if (!pid || *pid <= 0 || ProcessRuns(*pid)) continue;
        fs::remove(entry.path(), ec);
    }
}

std::string ChecksumPath(const std::string& path) {
    return path + ".sum";
}

FileSink::FileSink(const std::string& path, Rendering* followed)
    : path_(path), followed_(followed) {
    std::string why;
    file_.Open(PathOf(path), why);
}

bool FileSink::Append(const char* bytes, std::size_t n) {
    if (!file_.IsOpen() || std::fwrite(bytes, 1, n, file_.Stream()) != n ||
        std::fflush(file_.Stream()) != 0) {
        return false;
    }
    written_ += n;
    if (followed_ != nullptr) followed_->Written(written_);
    if (written_ > kAheadAtFullSpeed) LowPriority();
    return true;
}

bool FileSink::RewriteHeader(const char* header, std::size_t n) {
    return file_.IsOpen() && std::fseek(file_.Stream(), 0, SEEK_SET) == 0 &&
           std::fwrite(header, 1, n, file_.Stream()) == n;
}

bool FileSink::Finish() {
    return file_.IsOpen() && std::fflush(file_.Stream()) == 0 && std::ferror(file_.Stream()) == 0;
}

bool FileSink::Commit(const std::string& sum) {
    std::string why;
    const std::string sumPath = ChecksumPath(path_);
    if (!WriteNewFile(PathOf(sumPath), sum, why)) {
        file_.Abandon();
        return false;
    }
    if (file_.Commit(why)) return true;
    RemoveFile(sumPath);
    return false;
}

bool KeepRendering(const std::string& folder, const std::string& name,
                   const std::vector<char>& wav) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    FileSink sink(folder + "/" + name);
    return sink.Append(wav.data(), wav.size()) && sink.Finish() && sink.Commit(ChecksumOf(wav));
}

}  // namespace zv
