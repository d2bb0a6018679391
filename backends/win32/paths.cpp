// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's folders on Windows: the record and the settings in %APPDATA%\Zorvath, the
// cache in %LOCALAPPDATA%\Zorvath, as the system's known folders name them.
#include "platform/paths.h"

#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "backends/win32/wide.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The known folder's Zorvath, or "" when the system names none.
std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    const HRESULT got = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::wstring out = SUCCEEDED(got) && path != nullptr ? std::wstring(path) : std::wstring();
    CoTaskMemFree(path);
    if (out.empty()) return out;
    return out + L"\\Zorvath";
}

}  // namespace

std::string ProgramDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Utf8(fs::path(path).parent_path().native());
}

std::string PrefDir() {
    const std::wstring dir = KnownFolder(FOLDERID_RoamingAppData);
    if (dir.empty()) return "";
    std::error_code ec;
    fs::create_directories(fs::path(dir), ec);
    if (ec) return "";
    return Utf8(dir) + "\\";
}

std::string ConfigDir() {
    return Utf8(KnownFolder(FOLDERID_RoamingAppData));
}

std::string CacheDir() {
    return Utf8(KnownFolder(FOLDERID_LocalAppData));
}

}  // namespace zv
