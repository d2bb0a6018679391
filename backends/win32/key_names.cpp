// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key names on Windows, which has no SDL to ask: the desktop's names of every key a
// Windows keyboard reports, so one settings file binds the same keys on both systems.
#include "platform/key_names.h"

#include <cctype>

#include "backends/win32/scan_codes.h"
#include "platform/backend.h"

namespace zv {
namespace {

constexpr int kLeft = 80, kRight = 79, kSpace = 44;

// Keys whose names hold a list's comma or a comment's #, under names that can be written.
constexpr NamedKey kAliases[] = {
    {54, "Comma"},
    {50, "Hash"},
    {133, "Keypad Comma"},
    {204, "Keypad Hash"},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

KeyBindings::KeyBindings() : codes{{{kLeft}, {kRight}, {kSpace}}} {}

std::optional<int> ScancodeFromName(std::string_view name) {
    for (const NamedKey& a : kAliases) {
        if (SameName(name, a.name)) return a.code;
    }
    for (const NamedKey& k : WindowsKeyNames()) {
        if (SameName(name, k.name)) return k.code;
    }
    return std::nullopt;
}

std::string ScancodeName(int code) {
    for (const NamedKey& k : WindowsKeyNames()) {
        if (k.code == code) return k.name;
    }
    return "";
}

}  // namespace zv
