// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "field/pt.h"

#include "common/drawing.h"
#include "field/chara.h"
#include "field/loadmap.h"
#include "field/occupancy.h"
#include "records/readout.h"

namespace zv {
namespace {

constexpr int kReleaseBelow = 287;  // an obstacle past this y is freed
constexpr int kShadowY = 197;       // the shadow stays on the ground line
constexpr int kChaserX = 50;
constexpr int kChaserGap = 22;

struct Tile {
    const Surface* sheet;
    int maskY, w, h, lift;
};

Tile TileOf(const Pic& pic, int kind) {
    switch (kind) {
        case kHole:
            return {&pic.ANA, 30, 44, 30, 0};
        case kBlock:
            return {&pic.ITEM, 38, 34, 38, 8};  // the block stands 8 px higher
        default:
            return {&pic.Heal, 30, 44, 30, 0};
    }
}

void ObstaclePass(GameRecord& v, Frame& f) {
    Surface& back = f.back;
    const int step = v.Anim[kScrollStep];
    for (int i = 0; i < kSlots; ++i) {
        if (v.ObjKind[i] == kFree) continue;
        MapSet(f.map, FloorDiv(v.ObjCol[i], kCell), FloorDiv(v.ObjY[i], kCell), kMapEmpty);
        v.ObjY[i] = W16(v.ObjY[i] + 2 * step);
        v.ObjX[i] = W16(v.ObjX[i] - step);
        const int kind = v.ObjKind[i];
        MapSet(f.map, FloorDiv(v.ObjCol[i], kCell), FloorDiv(v.ObjY[i], kCell), MapColour(kind));
        const Tile t = TileOf(f.pic, kind);
        TransparentDraw(back, v.ObjX[i], v.ObjY[i] - t.lift, t.w, t.h, *t.sheet, 0, t.maskY, 0, 0);
        if (v.ObjY[i] > kReleaseBelow) {
            // Its last map pixel stays behind in row 9; nothing ever reads that row.
            v.ObjY[i] = v.ObjX[i] = v.ObjCol[i] = v.ObjKind[i] = 0;
        }
    }
}

// A frame nobody is shown draws nothing. The back buffer and the display are drawn whole
// from the record every frame, so the next frame shown is the same either way.
class DropDraws {
   public:
    DropDraws(Surface& back, Surface& display, bool drop) : back_(back), display_(display) {
        back_.dropsDraws = display_.dropsDraws = drop;
    }
    ~DropDraws() { back_.dropsDraws = display_.dropsDraws = false; }
    DropDraws(const DropDraws&) = delete;
    DropDraws& operator=(const DropDraws&) = delete;

   private:
    Surface& back_;
    Surface& display_;
};

}  // namespace

Collision PT(GameRecord& v, Frame& f) {
    Surface& back = f.back;
    Surface& display = f.display;
    const DropDraws unseen(back, display, !f.shown);
    // The display is copied whole from the back buffer at the end, so what it shows now
    // need not be kept while the back buffer is drawn.
    if (f.shown) display.WillBeDrawnWhole();
    LoadMap(v, f.rng);
    Chara(v, f);
    OpaqueCopy(back, 0, 0, display.Width(), display.Height(), f.road, v.ScrollX, v.ScrollY);
    SCORE(v, back, f.pic);
    ObstaclePass(v, f);
    ShadowStamp(back, v.CharX + 9, kShadowY, 17, 7, f.pic.Kage, 0, 0);
    const int row = v.Anim[kAnimRow];
    TransparentDraw(back, v.CharX + 7, v.CharY, 20, 26, f.pic.C1, 20, row, 0, row);
    for (int i = 0; i < kChasers; ++i) {
        DitheredDraw(back, kChaserX + kChaserGap * i, v.ChaserY[i], 20, 26,
                     f.pic.B1[v.ChaserKind[i] != 0 ? 1 : 0], 20, row, 0, row);
    }
    OpaqueCopy(display, 0, 0, display.Width(), display.Height(), back, 0, 0);
    return Collide(v, f.map);
}

}  // namespace zv
