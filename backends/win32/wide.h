// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Windows speaks UTF-16; the game keeps UTF-8. The conversions at the boundary.
#pragma once
#include <string>
#include <string_view>

namespace zv {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// The system's words for an error code of GetLastError, without the closing full stop.
std::string SystemReason(unsigned long error);

}  // namespace zv
