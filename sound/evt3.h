// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The music loop check, run at the head of every turn of the frame loop: a MIDI music plays
// through once, so it is started again once its loop length has passed.
#pragma once
#include "platform/backend.h"
#include "sound/vamo.h"

namespace zv {

// With MusicLen 0 it reads no clock; otherwise one clock read and one comparison.
void Evt3(Vamo& vamo, Backend& backend);

}  // namespace zv
