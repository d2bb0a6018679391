// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/screenshot.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "backends/win32/wide.h"
#include "platform/screenshot.h"

// Debian's libstb-dev: the writer is compiled here, into this file alone.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace zv {
namespace {

namespace fs = std::filesystem;

std::wstring PicturesFolder() {
    wchar_t* path = nullptr;
    const HRESULT got = SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &path);
    std::wstring out = SUCCEEDED(got) && path != nullptr ? std::wstring(path) : std::wstring();
    CoTaskMemFree(path);
    return out.empty() ? out : out + L"\\Zorvath";
}

void Collect(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

}  // namespace

std::string SaveWin32Screenshot(const Picture& picture, bool& failed) {
    failed = true;
    const std::wstring dir = PicturesFolder();
    if (dir.empty())
        return "zorvath: cannot save the screenshot: the system names no Pictures folder";
    std::error_code ec;
    fs::create_directories(fs::path(dir), ec);
    // The picture's pixels are 0x00RRGGBB; the PNG wants R, G, B bytes.
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (const std::uint32_t p : picture.pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(Collect, &png, picture.width, picture.height, 3, rgb.data(),
                               picture.width * 3) == 0) {
        return "zorvath: cannot save the screenshot: the picture could not be made a PNG";
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    // A name that is taken is never written over; the next suffix is tried.
    for (int n = 1; n <= kMostScreenshotNames; ++n) {
        const std::wstring name = dir + L"\\" + Wide(ScreenshotName(local, n));
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return "zorvath: cannot save the screenshot " + Utf8(name) + ": " +
                   SystemReason(GetLastError());
        }
        DWORD wrote = 0;
        const bool ok =
            WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &wrote, nullptr) &&
            wrote == png.size();
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!ok) {
            DeleteFileW(name.c_str());
            return "zorvath: cannot save the screenshot " + Utf8(name) + ": " + SystemReason(error);
        }
        failed = false;
        return "zorvath: screenshot saved as " + Utf8(name);
    }
    return "zorvath: cannot save the screenshot: every name of this second is taken";
}

}  // namespace zv
