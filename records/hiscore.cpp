// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "records/hiscore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/parse_number.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = BestDistanceFile::kName;
// A valid line is at most 11 characters; anything much longer is junk, whatever it holds.
constexpr std::size_t kMaxKept = 64;
// The game writes well under 1 KiB. Past this many bytes the rest of the file is treated as
// missing, so no file, however large, makes the start-up wait.
constexpr std::size_t kMaxScan = std::size_t{16} << 20;
// How long a save waits for another copy of the game to finish its own; anyone who can read
// the folder can hold its lock for ever.
constexpr std::chrono::milliseconds kLockPatience{2000};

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
        if (!bad_) out = ParseNumber<i32>(std::string_view(text_, len_));
        *this = LineNumber{};
        return out;
    }

   private:
    char text_[kMaxKept] = {};
    std::size_t len_ = 0;
    bool gap_ = false;  // a blank followed the number's first characters
    bool bad_ = false;
};

// Slot k takes line k's number; a line without one leaves its slot alone. A missing file
// reads as nothing; a file that is there but cannot be read gives the reason, so that it is
// never saved over.
std::optional<std::string> ReadSlots(const fs::path& path, i32 (&slots)[kHiSlots]) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return std::nullopt;
    std::string why;
    const InFile f = OpenToRead(path, why);  // a pipe in its place must not block the start
    if (!f) return why;
    char buf[8192];
    LineNumber line;
    bool partial = false;
    std::size_t scanned = 0;
    int k = 0;
    while (k < kHiSlots && scanned < kMaxScan) {
        const std::size_t got = std::fread(buf, 1, sizeof buf, f.get());
        if (got == 0) {
            if (std::ferror(f.get())) return std::string(std::strerror(errno));
            // The last line may lack its line end.
            if (partial) {
                if (const auto n = line.Take()) slots[k] = *n;
            }
            return std::nullopt;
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
    return std::nullopt;
}

std::string FormatLine(i32 n) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    std::string s(buf, res.ptr);
    s += "\r\n";
    return s;
}

// The part of a temporary file's name after "Pelto.HDat.": our process id, so that a later
// start can tell the files of a run that is gone, and a random tag, so that nobody else can
// plant a file or a link under the name beforehand.
std::string TemporaryTag() {
    return std::to_string(ProcessId()) + "." + RandomTag();
}

// Whether a file can be made in dir, found by making one: permission bits do not tell,
// as root ignores them.
bool CanCreateIn(const fs::path& dir) {
    return CanCreateFile(dir / ("." + std::string(kFileName) + "." + TemporaryTag() + ".probe"));
}

// Removes what a save or a probe killed half-way left in dir: our own temporary files whose
// process is gone. Another running copy of the game keeps its own.
void RemoveStaleTemporaries(const fs::path& dir) {
    const std::string saving = std::string(kFileName) + ".", probing = "." + saving;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string name = TextOf(entry.path().filename());
        std::string_view rest;
        if (name.rfind(saving, 0) == 0 && name.size() > saving.size() + 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0) {
            rest = std::string_view(name).substr(saving.size(), name.size() - saving.size() - 4);
        } else if (name.rfind(probing, 0) == 0 && name.size() > probing.size() + 6 &&
                   name.compare(name.size() - 6, 6, ".probe") == 0) {
            rest = std::string_view(name).substr(probing.size(), name.size() - probing.size() - 6);
        } else {
            continue;
        }
        // The process id, then the random tag (which older runs did not write).
        const std::optional<int> pid = ParseNumber<int>(rest.substr(0, rest.find('.')));
        if (!pid || *pid <= 0) continue;
        if (ProcessRuns(*pid)) continue;
        fs::remove(entry.path(), ec);
    }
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

const BestDistanceFile::Target& BestDistanceFile::Choose() const {
    // Probed once: the record stays where it was first found, and a query makes no files.
    if (!target_) {
        if (dataDir_.empty() && !saveInProgramDir_) {
            // An installed game never writes beside itself; without a data folder it has
            // nowhere to save.
            target_ = Target{{}, false};
        } else if (dataDir_.empty() || (saveInProgramDir_ && CanCreateIn(programDir_))) {
            target_ = Target{PathOf(programDir_) / kFileName, true};
        } else {
            target_ = Target{PathOf(dataDir_) / kFileName, false};
        }
    }
    return *target_;
}

std::string BestDistanceFile::PathInUse() const {
    return TextOf(Choose().file);
}

void BestDistanceFile::HISCORE(GameRecord& v) {
    const Target& t = Choose();
    if (!t.file.empty()) RemoveStaleTemporaries(t.file.parent_path());
    std::error_code ec;
    if (!t.inProgramDir && !fs::exists(fs::symlink_status(t.file, ec))) {
        // Only read: the save goes to the data folder, so a file here that fails costs nothing.
        ReadSlots(PathOf(programDir_) / kFileName, v.HiSlots);
    } else {
        unreadable_ = ReadSlots(t.file, v.HiSlots);
    }
    if (unreadable_) {
        Say("zorvath: cannot read the best distance in " + TextOf(t.file) + " (" + *unreadable_ +
            "); it is left as it is and this run saves none");
    }
    const std::int64_t best = std::int64_t{v.HiSlots[kRealSlot]} - kOffset;
    if (best >= std::numeric_limits<i32>::min() && best <= std::numeric_limits<i32>::max()) {
        v.BestDist = static_cast<i32>(best);
    }
}

bool BestDistanceFile::HISAVE(GameRecord& v, Rng& rng, const std::function<void()>& reseed,
                              const std::function<bool()>& closing) {
    if (v.Distance > v.BestDist) v.BestDist = v.Distance;
    // Another copy of the game sharing the folder may have saved a better best since this
    // one read it; under the lock, the file is read again and the better best kept.
    std::optional<FolderLock> lock;
    const Target& t = Choose();
    bool held = false;  // by another program, past our patience
    if (!unreadable_ && !t.file.empty()) {
        if (!t.inProgramDir) {
            std::error_code ec;
            fs::create_directories(PathOf(dataDir_), ec);
        }
        bool closed = false;
        lock.emplace(t.file.parent_path(), kLockPatience, [&closing, &closed] {
            closed = closing && closing();
            return closed;
        });
        // A close asked for while another holds the folder ends the run, the record as it was.
        if (closed) return false;
        held = lock->TimedOut();
        i32 saved[kHiSlots] = {};
        saved[kRealSlot] = std::numeric_limits<i32>::min();
        if (!held && !ReadSlots(t.file, saved)) {
            const std::int64_t theirs = std::int64_t{saved[kRealSlot]} - kOffset;
            if (theirs > v.BestDist) v.BestDist = static_cast<i32>(theirs);
        }
    }
    if (reseed) reseed();
    const std::int64_t real = std::int64_t{v.BestDist} + kOffset;
    v.HiSlots[kRealSlot] =
        static_cast<i32>(std::min<std::int64_t>(real, std::numeric_limits<i32>::max()));
    for (int k = 0; k < kHiSlots; ++k) {
        if (k != kRealSlot) v.HiSlots[k] = Decoy(rng.Next());
    }

    // A record that could not be read may hold a better distance than this run knows.
    if (unreadable_) return true;
    if (held) {
        const std::string line = "zorvath: best distance not saved: another program holds " +
                                 TextOf(t.file.parent_path()) +
                                 " (its lock); the record there is left as it was";
        if (line != lastFailure_) Say(line);
        lastFailure_ = line;
        return true;
    }
    if (t.file.empty()) {
        const std::string line =
            "zorvath: best distance not saved: there is no data folder for it (no home "
            "folder, or it cannot be written), and an installed game never writes beside "
            "itself; this run saves none";
        if (line != lastFailure_) Say(line);
        lastFailure_ = line;
        return true;
    }
    std::string why;
    if (WriteWhole(t.file, v, why)) {
        lastFailure_.clear();
        return true;
    }
    std::string line;
    if (t.inProgramDir) {
        line = "zorvath: best distance not saved to " + TextOf(t.file) + ": " + why;
    } else {
        line = "zorvath: best distance not saved: " + programDir_ + " cannot be written, and " +
               TextOf(t.file) + ": " + why;
    }
    // Said once while the same fault lasts, not at every death.
    if (line != lastFailure_) Say(line);
    lastFailure_ = line;
    return true;
}

// Writes the slots to a temporary file beside the target and renames it over the target,
// so the file on disk is always the old one or the new one, whole.
bool BestDistanceFile::WriteWhole(const fs::path& target, const GameRecord& v,
                                  std::string& why) const {
    std::vector<std::string> lines;
    lines.reserve(kHiSlots);
    for (const i32 slot : v.HiSlots) lines.push_back(FormatLine(slot));
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        // Read through, never replaced: the link may point anywhere, even at another's file.
        why = "it is a symbolic link, which the game reads but does not replace";
        return false;
    }
    const fs::path temp = PathOf(TextOf(target) + "." + TemporaryTag() + ".tmp");
    return ReplaceFile(target, temp, lines, writeFault, why);
}

}  // namespace zv
