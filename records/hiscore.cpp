#include "records/hiscore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "Pelto.HDat";
// A valid line is at most 11 characters; anything much longer is junk, whatever it holds.
constexpr std::size_t kMaxKept = 64;
// The game writes well under 1 KiB. Past this many bytes the rest of the file is treated as
// missing, so no file, however large, makes the start-up wait.
constexpr std::size_t kMaxScan = std::size_t{16} << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One line's number, gathered a byte at a time: blanks around it are dropped and at most
// kMaxKept characters are kept, so a line of any length costs the same memory.
class LineNumber {
   public:
    void Add(char c) {
        if (IsBlank(c)) {
            gap_ = len_ > 0;
            return;
        }
        if (gap_ || len_ == kMaxKept) {
            bad_ = true;
            return;
        }
        text_[len_++] = c;
    }
    // The line's integer, if it holds exactly one that fits 32 bits; starts a new line.
    std::optional<i32> Take() {
        std::optional<i32> out;
        i32 n = 0;
        if (!bad_ && len_ > 0) {
            const auto [end, ec] = std::from_chars(text_, text_ + len_, n);
            if (ec == std::errc{} && end == text_ + len_) out = n;
        }
        *this = LineNumber{};
        return out;
    }

   private:
    char text_[kMaxKept] = {};
    std::size_t len_ = 0;
    bool gap_ = false;  // a blank followed the number's first characters
    bool bad_ = false;
};

// Slot k takes line k's number; a line without one leaves its slot alone.
void ReadSlots(const fs::path& path, i32 (&slots)[kHiSlots]) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;  // a pipe or device could block forever
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                            &std::fclose);
    if (!f) return;
    char buf[8192];
    LineNumber line;
    bool partial = false;
    std::size_t scanned = 0;
    int k = 0;
    while (k < kHiSlots && scanned < kMaxScan) {
        const std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
        if (got == 0) {
            // The last line may lack its line end.
            if (partial) {
                if (const auto n = line.Take()) slots[k] = *n;
            }
            return;
        }
        scanned += got;
        for (std::size_t i = 0; i < got && k < kHiSlots; ++i) {
            if (buf[i] != '\n') {
                line.Add(buf[i]);
                partial = true;
                continue;
            }
            if (const auto n = line.Take()) slots[k] = *n;
            partial = false;
            ++k;
        }
    }
}

std::string FormatLine(i32 n) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    std::string s(buf, res.ptr);
    s += "\r\n";
    return s;
}

bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether a file can be made in dir, found by making one: permission bits do not tell,
// as root ignores them.
bool CanCreateIn(const fs::path& dir) {
    const fs::path probe =
        dir / ("." + std::string(kFileName) + "." + std::to_string(::getpid()) + ".probe");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Makes the rename itself survive a power cut; a folder that refuses is no reason to fail.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

BestDistanceFile::BestDistanceFile(std::string programDir, std::string dataDir,
                                   bool saveInProgramDir)
    : programDir_(std::move(programDir)),
      dataDir_(std::move(dataDir)),
      saveInProgramDir_(saveInProgramDir) {}

std::int32_t BestDistanceFile::Decoy(double r) {
    return static_cast<std::int32_t>(RoundHalfEven(15000.0 * r - 5001.0));
}

BestDistanceFile::Target BestDistanceFile::Choose() const {
    if (dataDir_.empty() || (saveInProgramDir_ && CanCreateIn(programDir_))) {
        return {fs::path(programDir_) / kFileName, true};
    }
    return {fs::path(dataDir_) / kFileName, false};
}

std::string BestDistanceFile::PathInUse() const {
    return Choose().file.string();
}

void BestDistanceFile::HISCORE(GameRecord& v) {
    const Target t = Choose();
    std::error_code ec;
    if (!t.inProgramDir && !fs::exists(fs::symlink_status(t.file, ec))) {
        ReadSlots(fs::path(programDir_) / kFileName, v.HiSlots);
    } else {
        ReadSlots(t.file, v.HiSlots);
    }
    const std::int64_t best = std::int64_t{v.HiSlots[kRealSlot]} - kOffset;
    if (best >= std::numeric_limits<i32>::min() && best <= std::numeric_limits<i32>::max()) {
        v.BestDist = static_cast<i32>(best);
    }
}

void BestDistanceFile::HISAVE(GameRecord& v, Rng& rng, const std::function<void()>& reseed) {
    if (v.Distance > v.BestDist) v.BestDist = v.Distance;
    if (reseed) reseed();
    const std::int64_t real = std::int64_t{v.BestDist} + kOffset;
    v.HiSlots[kRealSlot] =
        static_cast<i32>(std::min<std::int64_t>(real, std::numeric_limits<i32>::max()));
    for (int k = 0; k < kHiSlots; ++k) {
        if (k != kRealSlot) v.HiSlots[k] = Decoy(rng.Next());
    }

    const Target t = Choose();
    if (!t.inProgramDir) {
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
    }
    std::string why;
    if (WriteWhole(t.file, v, why)) return;
    if (t.inProgramDir) {
        std::fprintf(stderr, "zorvath: best distance not saved to %s: %s\n", t.file.c_str(),
                     why.c_str());
    } else {
        std::fprintf(stderr, "zorvath: best distance not saved: %s cannot be written, and %s: %s\n",
                     programDir_.c_str(), t.file.c_str(), why.c_str());
    }
}

// Writes the slots to a temporary file beside the target and renames it over the target,
// so the file on disk is always the old one or the new one, whole.
bool BestDistanceFile::WriteWhole(const fs::path& target, const GameRecord& v,
                                  std::string& why) const {
    int step = 0;
    const auto step_fails = [&](const char* what) {
        why = what;
        if (writeFault && writeFault(step++)) {
            errno = EIO;
            return true;
        }
        return false;
    };
    const auto with_errno = [&] {
        why += ": ";
        why += std::strerror(errno);
        return false;
    };

    const fs::path temp = target.string() + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = step_fails("create")
                       ? -1
                       : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return with_errno();

    bool ok = true;
    for (int k = 0; ok && k < kHiSlots; ++k) {
        ok = !step_fails("write") && WriteAll(fd, FormatLine(v.HiSlots[k]));
    }
    ok = ok && !step_fails("sync") && ::fsync(fd) == 0;
    if (ok) {
        ok = !step_fails("close");
        ok = ::close(fd) == 0 && ok;
    } else {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    ok = ok && !step_fails("rename") && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return with_errno();
    }
    SyncFolder(target.parent_path());
    return true;
}

}  // namespace zv
