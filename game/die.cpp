// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/die.h"

#include "common/drawing.h"
#include "game/man.h"
#include "records/readout.h"

namespace zv {
namespace {

constexpr const char* kDeathSound = "ite";
constexpr int kPauseMs = 200;

}  // namespace

void Die(Man& m) {
    GameRecord& v = m.v;
    if (v.GameState != kGameOver) {
        m.Image1.visible = false;
        // Asked only while another program keeps the record's folder locked.
        const bool saved = m.hiFile.HISAVE(
            v, m.rng, [&m] { m.Reseed(); }, [&m] { return m.be.PollClose(); });
        if (!saved) {
            m.loop.RequestClose();
            m.loop.Pump();  // ends the run: the close handler throws
        }
        if (m.hooks.onDie) m.hooks.onDie();
        OpaqueCopy(m.MAS[3], 130, 180, 148, 22, m.pic.SERI, 0, v.DeathRow);
        OpaqueCopy(m.MAS[3], 129, 202, 68, 26, m.pic.KRK, 0, 0);
        DieSC(v, m.MAS[3], m.pic);
        m.vamo.PlayMusic(" ", 0);
        m.MAS[3].visible = true;
        m.MAS[3].SetHeight(m.MAS[2].Height());
        m.MAS[3].Move(m.MAS[0].Left(), m.MAS[0].Top());
        m.LIFE.visible = false;
        // The window, then the game-over surface itself: here both repaint the whole
        // window, and the second stays so a death presents as many pictures as ever.
        m.Refresh();
        m.Refresh();
        m.vamo.PlayEffect(kDeathSound, 1);
        OpaqueCopy(m.MAP, 0, 0, m.MAP.Width(), m.MAP.Height(), m.pic.Non, 0, 0);
        v.GameState = kGameOver;
        m.Refresh();
    } else if (m.hooks.onDie) {
        m.hooks.onDie();
    }
    for (;;) {
        m.joy.JoyDir(m.be);
        const bool space = m.Held(Key::Space);
        if (m.joy.JoyBtn != 0 || space) break;
        // Sleeps until an event; a headless run's keys may change every millisecond.
        m.loop.PumpAndSleep(1);
    }
    m.vamo.WaitMs(kPauseMs);
    v.GameState = kBackAtTitle;
    m.loop.SetInterval(*m.ALL, 1);
    m.NewGame();
}

}  // namespace zv
