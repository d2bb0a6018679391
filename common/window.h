// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game window: the composition of its surfaces, shown through the backend.
#pragma once
#include "platform/backend.h"
#include "raster/composition.h"

namespace zv {

class Window : public Composition {
   public:
    explicit Window(Backend& backend) : backend_(backend) {}

    // Repaints the window at once from every visible surface.
    void Refresh() {
        if (!backend_.NeedsFrames()) return;
        ComposeInto(shown_);
        backend_.Present(shown_);
    }

   private:
    Backend& backend_;
    Picture shown_;  // kept between frames, so a frame allocates nothing
};

}  // namespace zv
