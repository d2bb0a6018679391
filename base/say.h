// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one way the game tells the player something on standard error.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace zv {

// `line` with its control bytes as \xNN, so that a file name holding a line end or an escape
// sequence can neither forge a second line nor drive the terminal; other bytes (a name in
// UTF-8) stay as they are.
inline std::string WithoutControls(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return out;
}

// Writes one line of ours to standard error. A failed write is let go: telling the player
// can never end the game.
inline void Say(std::string_view line) {
    const std::string text = WithoutControls(line) + "\n";
    (void)std::fputs(text.c_str(), stderr);
}

}  // namespace zv
