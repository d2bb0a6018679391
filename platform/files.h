// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The files the game reads and makes, through the operating system's own calls: reads that
// never wait on a pipe, files made anew and put in place whole, the record's folder lock.
// The callers decide the names, the backends do the work.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

// This process's id, which the names of our temporary files carry.
int ProcessId();
// A few random hexadecimal digits, so that no other user of a shared folder can tell the
// name of a file we are about to make.
std::string RandomTag();
// Whether process `pid` still runs; one we may not signal counts as running.
bool ProcessRuns(int pid);
// Makes the empty file `probe` and removes it again: whether a file can be made there.
// Permission bits do not tell, as root ignores them. Like every file we make, it is made
// anew: a file or a link already under that name is left alone and the answer is false.
bool CanCreateFile(const std::filesystem::path& probe);
// Makes the folder `dir` anew, open to us alone; false, with `why` the system's reason, when
// anything has that name already or the folder cannot be made.
bool MakeOwnFolder(const std::filesystem::path& dir, std::string& why);
// Whether `dir` is a folder (not a link to one) that belongs to us.
bool IsOwnFolder(const std::filesystem::path& dir);

// Whether two names reach one file, by the file's identity rather than its spelling: a hard
// link, a symbolic link, another case or another drive letter of one folder on Windows. A
// file not made yet is the same when both name it in one folder.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);
// The system's part of it, which each backend gives: whether both name one file or folder that
// exists (`known` false when either cannot be found), and whether two names in one folder are
// one name (on Windows in any case).
bool SameFileIdentity(const std::filesystem::path& a, const std::filesystem::path& b, bool& known);
bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

// An advisory lock on a folder, held while the object lives, so that two copies of the game
// sharing the folder save one after the other. A folder that cannot be locked is saved in
// unlocked, as before. Anyone who can read the folder can hold its lock, so the wait is
// bounded: past `patience`, or as soon as `stop` says so (a close request), it gives up and
// TimedOut() tells it from a folder that has no lock.
class FolderLock {
   public:
    explicit FolderLock(const std::filesystem::path& dir,
                        std::chrono::milliseconds patience = std::chrono::seconds(2),
                        const std::function<bool()>& stop = {});
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return handle_ >= 0; }
    bool TimedOut() const { return timedOut_; }

   private:
    std::intptr_t handle_ = -1;  // a descriptor, or a handle where the system has those
    bool timedOut_ = false;
};

// Closes a stream of ours.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr) std::fclose(f);
    }
};
using InFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` to read, binary, without waiting on it: a pipe or a device put where a file
// belongs cannot block the open, and anything but a regular file is refused. On failure the
// stream is empty and `why` says what the name is ("no such file", "it is a pipe, not a regular
// file", "it is a folder, not a regular file" ..., or the system's reason).
InFile OpenToRead(const std::filesystem::path& path, std::string& why);

// The bytes of the regular file `path`, opened as OpenToRead does; empty when it cannot be
// read or is larger than `limit`, and `why` then says which.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why = nullptr,
                                         std::size_t limit = std::size_t{64} << 20);

// A file written under a temporary name beside `target` and put in its place whole by
// Commit: the temporary is made anew (never through a link, never over a name another
// planted, its name with a random part) and readable by us alone until it is renamed, which
// replaces whatever is at the target, a link too, without following it. A file never
// committed is removed with the object.
class NewFile {
   public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    // False, with `why` the system's reason, when the temporary cannot be made.
    bool Open(const std::filesystem::path& target, std::string& why);
    std::FILE* Stream() const { return file_; }
    bool IsOpen() const { return file_ != nullptr; }
    // Flushes, gives the file the mode a new file gets, closes it and renames it over the
    // target; false, with the temporary removed and `why` the reason, when any step fails.
    bool Commit(std::string& why);
    // Closes and removes the temporary, leaving the target as it was.
    void Abandon();
    const std::filesystem::path& TemporaryPath() const { return temp_; }

   private:
    std::filesystem::path target_, temp_;
    std::FILE* file_ = nullptr;
};

// The temporary name a NewFile of `target` is written under, beside it.
std::filesystem::path PartName(const std::filesystem::path& target);

// The whole of `bytes` written to `target` through a NewFile.
bool WriteNewFile(const std::filesystem::path& target, const std::string& bytes, std::string& why);

// Writes `pieces` into a new file `temp` (made anew, never through a link, readable by us
// alone until it is whole), flushes it to the disk and renames it over `target`, so that the
// target is always the old file or the new one, whole, with the mode a new file gets; the
// folder is then synced so the rename survives a power cut. `fault`, when given, is asked before
// each step (0 creates the file, 1..n write the pieces, then the sync, the close and the rename)
// and true fails that step as an I/O error would. On failure the temporary file is removed
// and `why` names the step and the system's reason.
bool ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                 const std::vector<std::string>& pieces, const std::function<bool(int step)>& fault,
                 std::string& why);

}  // namespace zv
