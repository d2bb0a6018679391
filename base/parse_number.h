// The one reader of decimal numbers in text: the whole text must be the number.
#pragma once
#include <charconv>
#include <optional>
#include <string_view>

namespace zv {

// Empty when the text is empty, holds anything but the number, or the number does not fit T.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return {};
    return value;
}

}  // namespace zv
