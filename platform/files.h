// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Files the game makes and replaces whole, through the operating system's own calls; the
// record code decides the names, the backend does the work.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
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

// An advisory lock on a folder, held while the object lives, so that two copies of the game
// sharing the folder save one after the other. A folder that cannot be locked is saved in
// unlocked, as before.
class FolderLock {
   public:
    explicit FolderLock(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return handle_ >= 0; }

   private:
    std::intptr_t handle_ = -1;  // a descriptor, or a handle where the system has those
};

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
