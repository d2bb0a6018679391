// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Keeps the sound libraries' own complaints off stderr; the game says why it is silent itself.
#pragma once

namespace zv {

// Silences libasound's error handler, when the library is there to load.
void QuietAlsa();
// Silences GLib's default log handler, when the loaded `library` has brought GLib in.
void QuietGlib(void* library);

}  // namespace zv
