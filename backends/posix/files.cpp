// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The file calls on a POSIX system: Linux, and the page's file system.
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
#include <thread>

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

bool SameFileIdentity(const fs::path& a, const fs::path& b, bool& known) {
    struct stat sa {
    }, sb{};
    known = ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0;
    return known && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameFileName(const fs::path& a, const fs::path& b) {
    return a == b;
}

FolderLock::FolderLock(const fs::path& dir, std::chrono::milliseconds patience,
                       const std::function<bool()>& stop) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Polled, never waited on: a holder that never lets go must not hold the game too.
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || (stop && stop()) ||
            std::chrono::steady_clock::now() >= giveUp) {
            timedOut_ = errno == EWOULDBLOCK;
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

InFile OpenToRead(const fs::path& path, std::string& why) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode)                          ? "it is a folder, not a regular file"
              : S_ISFIFO(st.st_mode)                       ? "it is a pipe, not a regular file"
              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "it is a device, not a regular file"
                                                           : "it is not a regular file";
        ::close(fd);
        return nullptr;
    }
    // A regular file never blocks; reads go back to the plain kind.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return InFile(f);
}

bool NewFile::Open(const fs::path& target, std::string& why) {
    Abandon();
    target_ = target;
    temp_ = PartName(target);
    const int fd = ::open(temp_.c_str(), kCreateFlags, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp_.c_str());
        return false;
    }
    return true;
}

bool NewFile::Commit(std::string& why) {
    if (file_ == nullptr) {
        why = "it was never opened";
        return false;
    }
    int err = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) {
        err = errno != 0 ? errno : EIO;
    } else if (::fchmod(::fileno(file_), NewFileMode()) != 0) {
        err = errno;
    }
    if (std::fclose(file_) != 0 && err == 0) err = errno;
    file_ = nullptr;
    if (err == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) {
        why = std::strerror(err);
        ::unlink(temp_.c_str());
        return false;
    }
    return true;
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
