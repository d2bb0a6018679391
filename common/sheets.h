// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The holder of sprite sheets: surfaces that are read in cells and never shown. What each
// sheet holds (C1 the runner, B1 the pursuers, Kage the shadow ...) is in the glossary of
// docs/design.md.
#pragma once
#include "raster/surface.h"

namespace zv {

struct Pic {
    Surface C1, B1[2], Kage, ANA, Heal, ITEM, SC, SC2, MET, KRK, SERI, Lasts, TITL, Non;
};

}  // namespace zv
