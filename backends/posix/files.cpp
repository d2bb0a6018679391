// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The record's file calls on a POSIX system: Linux, and the page's file system.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

int ProcessId() {
    return static_cast<int>(::getpid());
}

bool ProcessRuns(int pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool CanCreateFile(const fs::path& probe) {
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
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

    const int fd = step_fails("create")
                       ? -1
                       : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return with_errno();

    bool ok = true;
    for (std::size_t k = 0; ok && k < pieces.size(); ++k) {
        ok = !step_fails("write") && WriteAll(fd, pieces[k]);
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
