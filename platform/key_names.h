// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The names of physical keys, as the desktop's key table gives them ("Left", "Space", "A",
// "Keypad 4"), for the player's key bindings and for timelines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Scancodes are below this; a table of every key can be this long.
constexpr int kScancodeCount = 512;

// The scancode of a key by its name, in any case; empty for a name no key has. The keys
// named "," "#" "Keypad ," and "Keypad #" are also "Comma", "Hash", "Keypad Comma" and
// "Keypad Hash", names that a list or a comment leaves whole.
// Needs no start-up of the backend.
std::optional<int> ScancodeFromName(std::string_view name);
// The key's name; "" for a scancode without one.
std::string ScancodeName(int code);

}  // namespace zv
