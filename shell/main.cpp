// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <cstdio>
#include <exception>

#include "shell/options.h"
#include "shell/session.h"

int main(int argc, char** argv) {
    try {
        return zv::RunGame(argc, argv);
    } catch (const zv::UsageError& e) {
        std::fprintf(stderr, "zorvath: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvath: %s\n", e.what());
        return 1;
    }
}
