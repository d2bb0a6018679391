// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <exception>
#include <string>

#include "base/say.h"
#include "shell/options.h"
#include "shell/session.h"

int main(int argc, char** argv) {
    try {
        return zv::RunGame(argc, argv);
    } catch (const zv::UsageError& e) {
        zv::Say(std::string("zorvath: ") + e.what());
        return 2;
    } catch (const std::exception& e) {
        zv::Say(std::string("zorvath: ") + e.what());
        return 1;
    }
}
