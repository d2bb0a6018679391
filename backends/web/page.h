// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the web backend's parts share of the page.
#pragma once

namespace zv {

// Makes the page's record of what a watcher may read (events, kept canvases, the keys, the
// clock's origin), once; every call into the page makes sure of it first.
void InitPage();

}  // namespace zv
