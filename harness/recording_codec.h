// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The text of a recording's reads: each token as the recorder writes it and as it is read back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/parse_number.h"
#include "harness/recording_format.h"
#include "platform/backend.h"

namespace zv::recording_codec {

// The first word of every recording, before its version.
constexpr const char* kMagic = "zorvath-recording";

// Runs longer than this are beyond any game's reach: a day of polls every millisecond.
constexpr std::uint64_t kLongestRun = std::uint64_t{1} << 31;
// Reads that repeat in turn, as a joystick read and a key read do on a still screen, are
// written once as a group with a count: "(j32767,0+s)*3600000".
constexpr size_t kLongestGroup = 8;
// No game makes more reads than this: two a millisecond (the title's, with a joystick) for
// the whole 49.7 days of the clock's cycle.
constexpr std::uint64_t kMostReads = std::uint64_t{1} << 33;
// The recorder writes lines of some 72 characters; one far longer is not a recording's.
constexpr size_t kLongestLine = 4096;
// The most bytes one read can take: its token at its longest, "j-2147483648:4294967295,
// 4294967295", alone on a line, with the line's " ;" and sum and its line end. A run count
// or a group spreads a token over more reads, so every other form takes less.
constexpr std::uint64_t kLongestReadBytes = 34 + 11;
// So no recording needs more than this: every read as long as it can be, and the lines that
// hold none (version, settings, close, end), each at the longest a line may be. Some 360 GiB:
// a file larger is refused before a byte of it is read.
constexpr std::uint64_t kLargestRecording =
    kMostReads * kLongestReadBytes + 4 * (std::uint64_t{kLongestLine} + 1);

std::string KeyToken(Key key, std::int16_t state);
std::string JoyToken(int id, bool ok, const JoyReading& r);

template <typename T>
bool Number(std::string_view text, T& out) {
    // Only the form the recorder writes: no sign but a minus, no leading zeros.
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || text == "-0") return false;
    const std::optional<T> n = ParseNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
}

// One token without its group: false when the text is not one the recorder writes.
bool ParseToken(std::string_view text, Recording::Token& t);

// The token as written, without its run count, for a message that quotes it.
std::string TokenText(const Recording::Token& t);

}  // namespace zv::recording_codec
