// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a recording holds: its version, its checked lines, the run's settings and its reads.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace zv {

// The versions, oldest first; every one still plays, and version 3 is the one written.
// 1: the game that wrote it took a failed joystick read after the probe as the stick at X 0
//    with no button, and so does its replay (see Player::JoyRead).
// 2: a failed joystick read is what the game reads as a stick at rest: it steers nowhere
//    and holds no button.
// 3: reads that repeat in turn may be written once as a group with a count, "(A+B)*N";
//    the run settings may end in " assist", which no older file holds.
constexpr int kRecordingVersion = 3;

// A line of the file as written: its text, " ;" and the checksum of its number and text.
std::string RecordingLine(int lineNo, const std::string& content);

// Settings of the run that the game's answers depend on besides the reads.
struct RecordingSettings {
    std::optional<std::uint64_t> seed;  // empty: reseeds come from the clock
    std::uint32_t clockStart = 0;
    // The level rises half as often. Written only when on, so that a recording of the
    // designed game is the same as before the assist was there to choose.
    bool assist = false;
};

// A recording read and checked whole, ready to be played.
struct Recording {
    // A Group token is followed by `number` tokens that play `repeat` times in turn.
    enum class Kind : std::uint8_t { Key, JoyCount, JoyRead, Seed, Close, Group };
    // Small, as a long recording holds millions; its text is made again when needed.
    struct Token {
        std::uint64_t number = 0;  // the count, the seed, or the polls before the close
        JoyReading joy;
        std::uint32_t ms = 0;  // the time from the last read to the close
        std::uint32_t repeat = 1;
        int line = 0;
        int joyId = 0;
        std::int16_t keyState = 0;
        Kind kind = Kind::Key;
        bool joyOk = false;
        Key key = Key::Left;
    };

    // Checks the whole file, line by line, keeping only its settings; throws
    // std::runtime_error naming the line at fault.
    static Recording Read(const std::string& path);

    std::string path;
    int version = kRecordingVersion;
    RecordingSettings settings;
};

}  // namespace zv
