#include "field/occupancy.h"

#include "records/die.h"
#include "shell/man.h"

namespace zv {
namespace {

constexpr int kHealAmount = 20;
constexpr const char* kHealSound = "paku";

}  // namespace

Pixel MapColour(int kind) {
    switch (kind) {
        case kHole:
            return kMapHole;
        case kBlock:
            return kMapBlock;
        default:
            return kMapHeal;
    }
}

void MapSet(Surface& map, int col, int row, Pixel colour) {
    if (map.Contains(col, row)) map.Set(col, row, colour);
}

Pixel MapGet(const Surface& map, int col, int row) {
    // The surface answers its back colour outside its drawable area, like a read off the edge.
    return map.GetOr(col, row, kMapEmpty);
}

void Collide(Man& m) {
    GameRecord& v = m.v;
    auto under = [&] { return MapGet(m.MAP, FloorDiv(v.CharX, kCell), kRunnerRow); };
    if (v.Jumping == 0 && under() == kMapHole) {
        v.DeathRow = kFall;
        Die(m);
    }
    if (under() == kMapBlock) {
        v.DeathRow = kCrash;
        Die(m);
    }
    if (v.Jumping == 0 && v.GameState == kRunning && under() == kMapHeal) {
        m.LIFE.width += kHealAmount;
        m.vamo.PlayEffect(kHealSound, 0);
        if (m.LIFE.width > kFullLife) m.LIFE.width = kFullLife;
    }
}

}  // namespace zv
