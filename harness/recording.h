// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Recorded games. The recorder sits between the game and the real backend and writes down
// every answer the game could not have known in advance: key and joystick reads, the
// joystick count, the clock seeds, and where the run ended. The player answers those same
// calls from the file, in the same order, and passes the clock, waits, pictures and window
// events on to the backend below, so the game plays frame for frame as it was recorded.
//
// The file is text: a version line, a line of run settings, lines of read tokens (see
// README.md), and an end line; every line after the first carries a checksum of itself
// and its line number. Its versions are in recording_format.h.
#pragma once

#include "harness/recorder.h"
#include "harness/recording_format.h"
#include "harness/recording_player.h"
#include "harness/recording_reader.h"
