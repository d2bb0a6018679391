// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The record's file calls on Windows: the same steps as on Linux, in the same words, with
// wide paths at the system's door.
#include "platform/files.h"

#include <windows.h>
// Ours, not the system's macro for ReplaceFileW.
#undef ReplaceFile

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>

#include "backends/win32/wide.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

bool WriteAll(HANDLE file, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(s.size() - done, 1u << 30));
        if (!WriteFile(file, s.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

// Made anew or not at all: CREATE_NEW fails on anything already there, a link too.
HANDLE CreateNew(const fs::path& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// One lock name per folder, whatever spelling of it a copy of the game uses.
std::wstring LockName(const fs::path& dir) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) full = fs::absolute(dir, ec);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : full.native()) {
        hash = (hash ^ static_cast<std::uint64_t>(std::towlower(c))) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\zorvath-folder-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

// The volume and index of the file or folder at `path`; false when it cannot be opened.
bool Identity(const fs::path& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
}

}  // namespace

bool SameFileIdentity(const fs::path& a, const fs::path& b, bool& known) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    known = Identity(a, ia) && Identity(b, ib);
    return known && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Names that differ in case only are one name.
bool SameFileName(const fs::path& a, const fs::path& b) {
    const std::wstring& na = a.native();
    const std::wstring& nb = b.native();
    return CompareStringOrdinal(na.c_str(), static_cast<int>(na.size()), nb.c_str(),
                                static_cast<int>(nb.size()), TRUE) == CSTR_EQUAL;
}

// A folder cannot be locked on Windows; a named mutex per folder serves between the copies
// of the game instead.
FolderLock::FolderLock(const fs::path& dir, std::chrono::milliseconds patience,
                       const std::function<bool()>& stop) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, LockName(dir).c_str());
    if (mutex == nullptr) return;
    // In short waits, so that a close request is heard while another copy holds it.
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const DWORD got = WaitForSingleObject(mutex, 10);
        if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) break;
        if (got != WAIT_TIMEOUT || (stop && stop()) || std::chrono::steady_clock::now() >= giveUp) {
            timedOut_ = got == WAIT_TIMEOUT;
            CloseHandle(mutex);
            return;
        }
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FolderLock::~FolderLock() {
    if (handle_ < 0) return;
    HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

int ProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}

bool ProcessRuns(int pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(pid));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

bool CanCreateFile(const fs::path& probe) {
    HANDLE file = CreateNew(probe);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileW(probe.c_str());
    return true;
}

bool MakeOwnFolder(const fs::path& dir, std::string& why) {
    if (CreateDirectoryW(dir.c_str(), nullptr)) return true;
    why = SystemReason(GetLastError());
    return false;
}

// The temporary folder is the user's own on Windows (under the profile), so a folder there
// that is no link is ours.
bool IsOwnFolder(const fs::path& dir) {
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

InFile OpenToRead(const fs::path& path, std::string& why) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "it is a folder, not a regular file";
        return nullptr;
    }
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        why = errno == ENOENT ? "no such file" : std::strerror(errno);
        return nullptr;
    }
    InFile in(f);
    // A pipe or a device by a file's name: its reads could wait for ever.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        why = GetFileType(handle) == FILE_TYPE_PIPE ? "it is a pipe, not a regular file"
                                                    : "it is not a regular file";
        return nullptr;
    }
    return in;
}

bool NewFile::Open(const fs::path& target, std::string& why) {
    Abandon();
    target_ = target;
    temp_ = PartName(target);
    HANDLE handle = CreateNew(temp_);
    if (handle == INVALID_HANDLE_VALUE) {
        why = SystemReason(GetLastError());
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
    file_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (file_ == nullptr) {
        why = "it could not be opened";
        if (fd >= 0) {
            _close(fd);
        } else {
            CloseHandle(handle);
        }
        DeleteFileW(temp_.c_str());
        return false;
    }
    return true;
}

bool NewFile::Commit(std::string& why) {
    if (file_ == nullptr) {
        why = "it was never opened";
        return false;
    }
    bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        why = "it could not be written";
        DeleteFileW(temp_.c_str());
        return false;
    }
    if (!MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        why = SystemReason(GetLastError());
        DeleteFileW(temp_.c_str());
        return false;
    }
    return true;
}

bool ReplaceFile(const fs::path& target, const fs::path& temp,
                 const std::vector<std::string>& pieces, const std::function<bool(int step)>& fault,
                 std::string& why) {
    int step = 0;
    // A step made to fail reads as the I/O error it stands for, in the words Linux uses.
    bool injected = false;
    const auto step_fails = [&](const char* what) {
        why = what;
        injected = fault && fault(step++);
        return injected;
    };
    const auto with_reason = [&](DWORD error) {
        why += ": ";
        why += injected ? std::strerror(EIO) : SystemReason(error);
        return false;
    };

    HANDLE file = step_fails("create") ? INVALID_HANDLE_VALUE : CreateNew(temp);
    if (file == INVALID_HANDLE_VALUE) return with_reason(GetLastError());

    bool ok = true;
    for (std::size_t k = 0; ok && k < pieces.size(); ++k) {
        ok = !step_fails("write") && WriteAll(file, pieces[k]);
    }
    ok = ok && !step_fails("sync") && FlushFileBuffers(file);
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (ok) {
        ok = !step_fails("close");
        if (!CloseHandle(file) && ok) {
            ok = false;
            error = GetLastError();
        }
    } else {
        CloseHandle(file);
    }
    // The rename replaces the target in one step, and is on the disk when it returns.
    ok = ok && !step_fails("rename") &&
         MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        if (error == ERROR_SUCCESS) error = GetLastError();
        DeleteFileW(temp.c_str());
        return with_reason(error);
    }
    return true;
}

}  // namespace zv
