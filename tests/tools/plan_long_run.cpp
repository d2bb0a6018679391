// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Plans one long game for a seed and writes it as an input timeline: before every frame it
// tries each move on copies of the game record, the generator and the occupancy map for a
// few seconds ahead, with the real runner step, spawner and collision tests, and keeps the
// move that lives longest with the most life. Obstacles do not depend on the input, so the
// copies see the same road as the game. Used to make the long game among the recordings in
// tests/fixtures/; not part of the test run.
//
//   plan_long_run SEED DISTANCE > long.timeline
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "field/chara.h"
#include "field/loadmap.h"
#include "field/occupancy.h"
#include "man_fixture.h"

namespace zv {
namespace {

enum Move { kStay, kLeft, kRight, kJump, kMoves };

constexpr int kHorizon = 45;  // frames looked ahead
constexpr int kRollouts = 60;
constexpr int kLifeFull = 353;

struct Sim {
    GameRecord v;
    Rng rng;
    Surface map;
    int life = 0;
    bool dead = false;
};

// One frame of play as the frame loop runs it, without drawing.
void Step(Sim& s, Move m, Man& man, HeadlessBackend& keys) {
    s.life -= 1;
    if (s.life == 1) {
        s.dead = true;
        return;
    }
    keys.held[static_cast<int>(Key::Left)] = m == kLeft;
    keys.held[static_cast<int>(Key::Right)] = m == kRight;
    keys.held[static_cast<int>(Key::Space)] = m == kJump;
    JoyStk noJoy;
    FrameInput seen;
    InputReads input(keys, noJoy);
    Frame f{man.MAS[0], man.MAS[1], man.MAS[2], s.map, man.pic, input, s.rng, seen};
    LoadMap(s.v, s.rng);
    Chara(s.v, f);
    const int step = s.v.Anim[kScrollStep];
    for (int i = 0; i < kSlots; ++i) {
        if (s.v.ObjKind[i] == kFree) continue;
        MapSet(s.map, FloorDiv(s.v.ObjCol[i], kCell), FloorDiv(s.v.ObjY[i], kCell), kMapEmpty);
        s.v.ObjY[i] = W16(s.v.ObjY[i] + 2 * step);
        s.v.ObjX[i] = W16(s.v.ObjX[i] - step);
        MapSet(s.map, FloorDiv(s.v.ObjCol[i], kCell), FloorDiv(s.v.ObjY[i], kCell),
               MapColour(s.v.ObjKind[i]));
        if (s.v.ObjY[i] > 287) s.v.ObjY[i] = s.v.ObjX[i] = s.v.ObjCol[i] = s.v.ObjKind[i] = 0;
    }
    switch (Collide(s.v, s.map)) {
        case Collision::Fall:
        case Collision::Crash:
            s.dead = true;
            break;
        case Collision::Heal:
            s.life = std::min(s.life + 20, kLifeFull);
            break;
        case Collision::None:
            break;
    }
}

// Frames lived and life left after a move and random moves after it; more is better.
long Score(const Sim& start, Move first, Man& man, HeadlessBackend& keys, std::mt19937& pick) {
    long best = -1;
    for (int r = 0; r < kRollouts; ++r) {
        Sim s = start;
        s.rng.onDraw = nullptr;
        int lived = 0;
        for (int k = 0; k < kHorizon && !s.dead; ++k) {
            const Move m = k == 0 ? first : static_cast<Move>(pick() % kMoves);
            Step(s, m, man, keys);
            if (!s.dead) ++lived;
        }
        best = std::max(best, lived * 1000L + s.life);
    }
    return best;
}

int Plan(std::uint64_t seed, int distance) {
    const auto dir = testing::FreshTempDir("plan");
    HeadlessBackend be;
    auto game = testing::MakeHeadlessGame(be, dir, seed);
    Man& man = *game.man;
    HeadlessBackend simKeys;
    std::mt19937 pick(1);
    Move current = kStay;
    std::uint32_t overAt = 0;  // Space leaves the game-over screen from here
    std::vector<std::string> lines = {
        "# planned by plan_long_run " + std::to_string(seed) + " " + std::to_string(distance),
        "0 space down"};
    auto plan = [&] {
        Sim s{man.v, man.rng, man.MAP, static_cast<int>(man.LIFE.width)};
        Move choice = kStay;
        long top = -2;
        for (int m = 0; m < kMoves; ++m) {
            const long score = Score(s, static_cast<Move>(m), man, simKeys, pick);
            if (score > top) top = score, choice = static_cast<Move>(m);
        }
        // Past the wanted distance the runner stands still and the game soon ends.
        if (man.v.Distance >= distance) choice = kStay;
        const char* names[] = {"left", "right", "space"};
        const bool want[] = {choice == kLeft, choice == kRight, choice == kJump};
        const bool had[] = {current == kLeft, current == kRight, current == kJump};
        const std::uint32_t at = be.Ticks() + 1;
        for (int k = 0; k < 3; ++k) {
            if (want[k] != had[k] || (k == 2 && lines.size() == 2)) {
                lines.push_back(std::to_string(at) + " " + names[k] + (want[k] ? " down" : " up"));
            }
        }
        current = choice;
    };
    be.keySource = [&](Key key, std::uint32_t) {
        if (man.v.GameState == kGameOver)
            return key == Key::Space && overAt != 0 && be.Ticks() >= overAt;
        if (man.Star.visible) return key == Key::Space;
        return (key == Key::Left && current == kLeft) || (key == Key::Right && current == kRight) ||
               (key == Key::Space && current == kJump);
    };
    man.hooks.onStart = plan;
    man.hooks.onFrame = plan;
    man.hooks.onDie = [&] {
        std::fprintf(stderr, "plan_long_run: the game ended at %d m\n", man.v.Distance);
        overAt = be.Ticks() + 2000;
        lines.push_back(std::to_string(overAt) + " space down");
        lines.push_back(std::to_string(overAt + 100) + " space up");
    };
    man.hooks.onTitle = [&] { man.loop.RequestClose(); };
    try {
        man.Load();
        man.Run();
    } catch (const ProgramEnd&) {
    }
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace
}  // namespace zv

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plan_long_run SEED DISTANCE\n");
        return 2;
    }
    return zv::Plan(std::strtoull(argv[1], nullptr, 10), std::atoi(argv[2]));
}
