// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What every window calls its screenshots: written once here, so the desktops agree; each
// backend saves the picture its own way (backends/*/screenshot.cpp).
#pragma once
#include <ctime>
#include <string>

namespace zv {

// zorvath-YYYY-MM-DD-HHMMSS.png for `when`; the n-th name of the same second, n > 1, ends
// in -n before the extension.
std::string ScreenshotName(const std::tm& when, int n = 1);

// How many names of one second a window tries before it gives up.
constexpr int kMostScreenshotNames = 1000;

}  // namespace zv
