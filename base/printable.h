// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Text from a file made safe to show on a terminal in one line.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zv {

// Control and non-ASCII bytes as \xNN, cut to `limit` characters with "..." after.
inline std::string Printable(std::string_view text, std::size_t limit = 80) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", b);
            out += esc;
        } else {
            out += c;
        }
        if (out.size() >= limit) return out.substr(0, limit) + "...";
    }
    return out;
}

}  // namespace zv
