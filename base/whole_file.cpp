// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "base/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/utf8_path.h"

namespace zv {

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* why,
                                         std::size_t limit) {
    namespace fs = std::filesystem;
    auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    const fs::file_status st = fs::status(PathOf(path), ec);
    if (!fs::exists(st)) return fail("no such file");
    if (!fs::is_regular_file(st)) return fail("it is not a regular file");
    const std::uintmax_t size = fs::file_size(PathOf(path), ec);
    if (!ec && size > limit) {
        return fail("it is larger than " + std::to_string(limit >> 20) + " MiB");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("it could not be read");
    return std::move(text).str();
}

}  // namespace zv
