// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key names on Windows, which has no SDL to ask: the desktop's names of every key a
// Windows keyboard reports, so one settings file binds the same keys on both systems.
#include "platform/key_names.h"

#include "backends/win32/scan_codes.h"
#include "base/text.h"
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

}  // namespace

KeyBindings::KeyBindings() : codes{{{kLeft}, {kRight}, {kSpace}}} {}

std::optional<int> ScancodeFromName(std::string_view name) {
    for (const NamedKey& a : kAliases) {
        if (SameAnyCase(name, a.name)) return a.code;
    }
    for (const NamedKey& k : WindowsKeyNames()) {
        if (SameAnyCase(name, k.name)) return k.code;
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
