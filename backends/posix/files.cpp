// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The record's file calls on a POSIX system: Linux, and the page's file system.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zv {
namespace {

namespace fs = std::filesystem;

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

// A folder that refuses to be synced is no reason to fail the save.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Made anew or not at all: never through a link or over a file another user planted.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The mode a file made with 0666 gets here, which is the mode our files always had; read
// from the process's status rather than set and reset, which other threads could see.
mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    }
    return 0644 & ~mask;
}

}  // namespace

FolderLock::FolderLock(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return;
    }
    handle_ = fd;
}

FolderLock::~FolderLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing lets the lock go
}

int ProcessId() {
    return static_cast<int>(::getpid());
}

bool ProcessRuns(int pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool CanCreateFile(const fs::path& probe) {
    const int fd = ::open(probe.c_str(), kCreateFlags, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool MakeOwnFolder(const fs::path& dir, std::string& why) {
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    why = std::strerror(errno);
    return false;
}

bool IsOwnFolder(const fs::path& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool ReplaceFile(const fs::path& target, const fs::path& temp,
                 const std::vector<std::string>& pieces, const std::function<bool(int step)>& fault,
                 std::string& why) {
    int step = 0;
    const auto step_fails = [&](const char* what) {
        why = what;
        if (fault && fault(step++)) {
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

    const int fd = step_fails("create") ? -1 : ::open(temp.c_str(), kCreateFlags, 0600);
    if (fd < 0) return with_errno();

    bool ok = true;
    for (std::size_t k = 0; ok && k < pieces.size(); ++k) {
        ok = !step_fails("write") && WriteAll(fd, pieces[k]);
    }
    ok = ok && ::fchmod(fd, NewFileMode()) == 0;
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
