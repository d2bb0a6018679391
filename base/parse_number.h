// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one reader of decimal numbers in text: the whole text must be the number.
#pragma once
#include <charconv>
#include <optional>
#include <string_view>

namespace zv {

// Why a text is not a number of the type asked for.
enum class NumberFault { kNone, kNotANumber, kOutOfRange };

// Empty when the text is empty, holds anything but the number, or the number does not fit T;
// `why` then tells which.
template <typename T>
std::optional<T> ParseNumber(std::string_view text, NumberFault* why = nullptr) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    NumberFault fault = NumberFault::kNone;
    if (text.empty() || end != text.data() + text.size() || ec == std::errc::invalid_argument) {
        fault = NumberFault::kNotANumber;
    } else if (ec == std::errc::result_out_of_range) {
        fault = NumberFault::kOutOfRange;
    }
    if (why != nullptr) *why = fault;
    if (fault != NumberFault::kNone) return {};
    return value;
}

}  // namespace zv
