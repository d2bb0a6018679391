// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Paths are UTF-8 text inside the game. The library's paths take a plain string in the
// system's narrow encoding, which on Windows is no UTF-8 (a folder named Zoë or ゆき would be
// lost), so text crosses to a path and back only through these.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zv {

inline std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zv
