// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/posix/timer_slack.h"

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace zv {

bool TightenTimerSlack() {
#if defined(__linux__)
    return ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
#else
    return false;
#endif
}

}  // namespace zv
