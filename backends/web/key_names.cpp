// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key names for the web page, which has no SDL to ask: the keys a timeline or a page is
// likely to name, numbered by their USB usage as the desktop's scancodes are.
#include "platform/key_names.h"

#include <cctype>
#include <string>

#include "base/text.h"
#include "platform/backend.h"

namespace zv {
namespace {

constexpr int kLeft = 80, kRight = 79, kSpace = 44;

struct Named {
    const char* name;
    int code;
};
constexpr Named kNamed[] = {
    {"Return", 40},      {"Escape", 41},       {"Backspace", 42},   {"Tab", 43},
    {"Space", kSpace},   {"Right", kRight},    {"Left", kLeft},     {"Down", 81},
    {"Up", 82},          {"Left Ctrl", 224},   {"Left Shift", 225}, {"Left Alt", 226},
    {"Right Ctrl", 228}, {"Right Shift", 229}, {"Right Alt", 230},
};

}  // namespace

KeyBindings::KeyBindings() : codes{{{kLeft}, {kRight}, {kSpace}}} {}

std::optional<int> ScancodeFromName(std::string_view name) {
    for (const Named& n : kNamed) {
        if (SameAnyCase(name, n.name)) return n.code;
    }
    if (name.size() == 1) {
        const int c = std::toupper(static_cast<unsigned char>(name[0]));
        if (c >= 'A' && c <= 'Z') return 4 + (c - 'A');
        if (c >= '1' && c <= '9') return 30 + (c - '1');
        if (c == '0') return 39;
    }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        const std::string digits(name.substr(1));
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 12) return 57 + n;
        }
    }
    return std::nullopt;
}

std::string ScancodeName(int code) {
    for (const Named& n : kNamed) {
        if (n.code == code) return n.name;
    }
    if (code >= 4 && code <= 29) return std::string(1, static_cast<char>('A' + (code - 4)));
    if (code >= 30 && code <= 38) return std::string(1, static_cast<char>('1' + (code - 30)));
    if (code == 39) return "0";
    if (code >= 58 && code <= 69) return "F" + std::to_string(code - 57);
    return "";
}

}  // namespace zv
