// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/screenshot.h"

namespace zv {

std::string ScreenshotName(const std::tm& when, int n) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when);
    std::string name = std::string("zorvath-") + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".png";
}

}  // namespace zv
