// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The keys of a PC keyboard as Windows reports them (set-1 scan codes, with the flag of the
// E0-prefixed ones), numbered by their USB usage as the settings' scancodes are, and their
// names as the desktop gives them. No Windows header: the Linux tests check it.
#pragma once
#include <optional>
#include <span>

namespace zv {

struct NamedKey {
    int code;  // the USB usage
    const char* name;
};

// Every key a Windows keyboard can report, by its name; sorted by code.
std::span<const NamedKey> WindowsKeyNames();
// The USB usage of a key message's scan code; empty for one we do not know.
std::optional<int> UsageFromScanCode(unsigned scanCode, bool extended);

}  // namespace zv
