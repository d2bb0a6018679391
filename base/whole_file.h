// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Reading a whole small file into memory.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace zv {

// The file's bytes; empty when it is not a regular file (a folder, or a pipe that could
// block for ever), cannot be read, or is larger than `limit`, and `why` then says which.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why = nullptr,
                                         std::size_t limit = std::size_t{64} << 20);

}  // namespace zv
