// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one part of the file calls that needs no system call, so every backend shares it.
#include <cstdio>
#include <random>
#include <string>

#include "platform/files.h"

namespace zv {

std::string RandomTag() {
    static std::mt19937_64 draw{std::random_device{}()};
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(draw()));
    return tag;
}

}  // namespace zv
