// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Who may pause and who may resume: the rules every window's pause follows, apart from the
// events that bring them (keys, the focus, the page's buttons) and the wait while it holds.
#pragma once

namespace zv {

class PauseRequests {
   public:
    explicit PauseRequests(bool onFocusLoss = true) : onFocusLoss_(onFocusLoss) {}

    // P, Pause or Esc: pauses play, or resumes a pause.
    void PauseKey(bool playing) {
        if (holding_) {
            resume_ = true;
        } else if (playing) {
            asked_ = true;
        }
    }
    // The window lost the focus (or the page was hidden): pauses play unless told not to.
    void FocusLost(bool playing) {
        if (playing && onFocusLoss_ && !holding_) asked_ = byFocus_ = true;
    }
    // Back from elsewhere, the player's hand is on the jump key: Space resumes too.
    void Space() {
        if (holding_ && byFocus_) resume_ = true;
    }
    // Play began or ended: what was asked before does not carry over.
    void Forget() { asked_ = false; }

    // Whether a pause was asked for; if so, it holds from now on.
    bool Begin() {
        if (!asked_) return false;
        asked_ = false;
        holding_ = true;
        resume_ = false;
        return true;
    }
    bool Holding() const { return holding_; }
    bool Resumed() const { return resume_; }
    void End() { holding_ = byFocus_ = false; }

   private:
    bool onFocusLoss_;
    bool asked_ = false;
    bool byFocus_ = false;  // the focus went; Space may resume as well as P
    bool holding_ = false;
    bool resume_ = false;
};

}  // namespace zv
