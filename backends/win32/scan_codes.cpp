// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/scan_codes.h"

#include <algorithm>
#include <iterator>

namespace zv {
namespace {

struct ScanUsage {
    unsigned scan;
    int usage;
};

constexpr ScanUsage kPlain[] = {
    {0x01, 41},   // Escape
    {0x02, 30},   // 1
    {0x03, 31},   // 2
    {0x04, 32},   // 3
    {0x05, 33},   // 4
    {0x06, 34},   // 5
    {0x07, 35},   // 6
    {0x08, 36},   // 7
    {0x09, 37},   // 8
    {0x0A, 38},   // 9
    {0x0B, 39},   // 0
    {0x0C, 45},   // -
    {0x0D, 46},   // =
    {0x0E, 42},   // Backspace
    {0x0F, 43},   // Tab
    {0x10, 20},   // Q
    {0x11, 26},   // W
    {0x12, 8},    // E
    {0x13, 21},   // R
    {0x14, 23},   // T
    {0x15, 28},   // Y
    {0x16, 24},   // U
    {0x17, 12},   // I
    {0x18, 18},   // O
    {0x19, 19},   // P
    {0x1A, 47},   // [
    {0x1B, 48},   // ]
    {0x1C, 40},   // Return
    {0x1D, 224},  // Left Ctrl
    {0x1E, 4},    // A
    {0x1F, 22},   // S
    {0x20, 7},    // D
    {0x21, 9},    // F
    {0x22, 10},   // G
    {0x23, 11},   // H
    {0x24, 13},   // J
    {0x25, 14},   // K
    {0x26, 15},   // L
    {0x27, 51},   // ;
    {0x28, 52},   // '
    {0x29, 53},   // `
    {0x2A, 225},  // Left Shift
    {0x2B, 49},   // Backslash
    {0x2C, 29},   // Z
    {0x2D, 27},   // X
    {0x2E, 6},    // C
    {0x2F, 25},   // V
    {0x30, 5},    // B
    {0x31, 17},   // N
    {0x32, 16},   // M
    {0x33, 54},   // ,
    {0x34, 55},   // .
    {0x35, 56},   // /
    {0x36, 229},  // Right Shift
    {0x37, 85},   // Keypad *
    {0x38, 226},  // Left Alt
    {0x39, 44},   // Space
    {0x3A, 57},   // CapsLock
    {0x3B, 58},   // F1
    {0x3C, 59},   // F2
    {0x3D, 60},   // F3
    {0x3E, 61},   // F4
    {0x3F, 62},   // F5
    {0x40, 63},   // F6
    {0x41, 64},   // F7
    {0x42, 65},   // F8
    {0x43, 66},   // F9
    {0x44, 67},   // F10
    {0x45, 72},   // Pause (Num Lock comes extended)
    {0x46, 71},   // ScrollLock
    {0x47, 95},   // Keypad 7
    {0x48, 96},   // Keypad 8
    {0x49, 97},   // Keypad 9
    {0x4A, 86},   // Keypad -
    {0x4B, 92},   // Keypad 4
    {0x4C, 93},   // Keypad 5
    {0x4D, 94},   // Keypad 6
    {0x4E, 87},   // Keypad +
    {0x4F, 89},   // Keypad 1
    {0x50, 90},   // Keypad 2
    {0x51, 91},   // Keypad 3
    {0x52, 98},   // Keypad 0
    {0x53, 99},   // Keypad .
    {0x54, 154},  // SysReq
    {0x56, 100},  // (no name)
    {0x57, 68},   // F11
    {0x58, 69},   // F12
    {0x59, 103},  // Keypad =
    {0x64, 104},  // F13
    {0x65, 105},  // F14
    {0x66, 106},  // F15
    {0x67, 107},  // F16
    {0x68, 108},  // F17
    {0x69, 109},  // F18
    {0x6A, 110},  // F19
    {0x6B, 111},  // F20
    {0x6C, 112},  // F21
    {0x6D, 113},  // F22
    {0x6E, 114},  // F23
    {0x76, 115},  // F24
    {0x7E, 133},  // Keypad ,
};

// The keys whose scan code comes after an E0 prefix: the arrows and the block above them
// share their codes with the keypad, told apart only by this.
constexpr ScanUsage kExtended[] = {
    {0x10, 259},  // AudioPrev
    {0x19, 258},  // AudioNext
    {0x1C, 88},   // Keypad Enter
    {0x1D, 228},  // Right Ctrl
    {0x20, 262},  // AudioMute
    {0x21, 266},  // Calculator
    {0x22, 261},  // AudioPlay
    {0x24, 260},  // AudioStop
    {0x2E, 129},  // VolumeDown
    {0x30, 128},  // VolumeUp
    {0x32, 264},  // WWW
    {0x35, 84},   // Keypad /
    {0x37, 70},   // PrintScreen
    {0x38, 230},  // Right Alt
    {0x45, 83},   // Numlock
    {0x47, 74},   // Home
    {0x48, 82},   // Up
    {0x49, 75},   // PageUp
    {0x4B, 80},   // Left
    {0x4D, 79},   // Right
    {0x4F, 77},   // End
    {0x50, 81},   // Down
    {0x51, 78},   // PageDown
    {0x52, 73},   // Insert
    {0x53, 76},   // Delete
    {0x5B, 227},  // Left GUI
    {0x5C, 231},  // Right GUI
    {0x5D, 101},  // Application
    {0x5E, 102},  // Power
    {0x5F, 282},  // Sleep
    {0x65, 268},  // AC Search
    {0x66, 274},  // AC Bookmarks
    {0x67, 273},  // AC Refresh
    {0x68, 272},  // AC Stop
    {0x69, 271},  // AC Forward
    {0x6A, 270},  // AC Back
    {0x6B, 267},  // Computer
    {0x6C, 265},  // Mail
    {0x6D, 263},  // MediaSelect
};

constexpr NamedKey kNames[] = {
    {4, "A"},
    {5, "B"},
    {6, "C"},
    {7, "D"},
    {8, "E"},
    {9, "F"},
    {10, "G"},
    {11, "H"},
    {12, "I"},
    {13, "J"},
    {14, "K"},
    {15, "L"},
    {16, "M"},
    {17, "N"},
    {18, "O"},
    {19, "P"},
    {20, "Q"},
    {21, "R"},
    {22, "S"},
    {23, "T"},
    {24, "U"},
    {25, "V"},
    {26, "W"},
    {27, "X"},
    {28, "Y"},
    {29, "Z"},
    {30, "1"},
    {31, "2"},
    {32, "3"},
    {33, "4"},
    {34, "5"},
    {35, "6"},
    {36, "7"},
    {37, "8"},
    {38, "9"},
    {39, "0"},
    {40, "Return"},
    {41, "Escape"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "-"},
    {46, "="},
    {47, "["},
    {48, "]"},
    {49, "\\"},
    {51, ";"},
    {52, "'"},
    {53, "`"},
    {54, ","},
    {55, "."},
    {56, "/"},
    {57, "CapsLock"},
    {58, "F1"},
    {59, "F2"},
    {60, "F3"},
    {61, "F4"},
    {62, "F5"},
    {63, "F6"},
    {64, "F7"},
    {65, "F8"},
    {66, "F9"},
    {67, "F10"},
    {68, "F11"},
    {69, "F12"},
    {70, "PrintScreen"},
    {71, "ScrollLock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "PageUp"},
    {76, "Delete"},
    {77, "End"},
    {78, "PageDown"},
    {79, "Right"},
    {80, "Left"},
    {81, "Down"},
    {82, "Up"},
    {83, "Numlock"},
    {84, "Keypad /"},
    {85, "Keypad *"},
    {86, "Keypad -"},
    {87, "Keypad +"},
    {88, "Keypad Enter"},
    {89, "Keypad 1"},
    {90, "Keypad 2"},
    {91, "Keypad 3"},
    {92, "Keypad 4"},
    {93, "Keypad 5"},
    {94, "Keypad 6"},
    {95, "Keypad 7"},
    {96, "Keypad 8"},
    {97, "Keypad 9"},
    {98, "Keypad 0"},
    {99, "Keypad ."},
    {101, "Application"},
    {102, "Power"},
    {103, "Keypad ="},
    {104, "F13"},
    {105, "F14"},
    {106, "F15"},
    {107, "F16"},
    {108, "F17"},
    {109, "F18"},
    {110, "F19"},
    {111, "F20"},
    {112, "F21"},
    {113, "F22"},
    {114, "F23"},
    {115, "F24"},
    {128, "VolumeUp"},
    {129, "VolumeDown"},
    {133, "Keypad ,"},
    {154, "SysReq"},
    {224, "Left Ctrl"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Left GUI"},
    {228, "Right Ctrl"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {231, "Right GUI"},
    {258, "AudioNext"},
    {259, "AudioPrev"},
    {260, "AudioStop"},
    {261, "AudioPlay"},
    {262, "AudioMute"},
    {263, "MediaSelect"},
    {264, "WWW"},
    {265, "Mail"},
    {266, "Calculator"},
    {267, "Computer"},
    {268, "AC Search"},
    {270, "AC Back"},
    {271, "AC Forward"},
    {272, "AC Stop"},
    {273, "AC Refresh"},
    {274, "AC Bookmarks"},
    {282, "Sleep"},
};

std::optional<int> Find(const ScanUsage* begin, const ScanUsage* end, unsigned scan) {
    const auto* hit =
        std::find_if(begin, end, [scan](const ScanUsage& s) { return s.scan == scan; });
    if (hit == end) return std::nullopt;
    return hit->usage;
}

}  // namespace

std::span<const NamedKey> WindowsKeyNames() {
    return kNames;
}

std::optional<int> UsageFromScanCode(unsigned scanCode, bool extended) {
    if (extended) return Find(std::begin(kExtended), std::end(kExtended), scanCode);
    return Find(std::begin(kPlain), std::end(kPlain), scanCode);
}

}  // namespace zv
