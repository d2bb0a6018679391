// The names of physical keys, as SDL gives them ("Left", "Space", "A", "Keypad 4"), for the
// player's key bindings and for timelines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Scancodes are below this; a table of every key can be this long.
constexpr int kScancodeCount = 512;

// The scancode of a key named as SDL_GetScancodeName names it, in any case; empty for a
// name no key has. The keys SDL names "," "#" "Keypad ," and "Keypad #" are also "Comma",
// "Hash", "Keypad Comma" and "Keypad Hash", names that a list or a comment leaves whole.
// Needs no SDL start-up.
std::optional<int> ScancodeFromName(std::string_view name);
// The key's name as SDL gives it; "" for a scancode without one.
std::string ScancodeName(int code);

}  // namespace zv
