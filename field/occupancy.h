// The occupancy map: one pixel per obstacle, its colour the obstacle's kind; and the
// fall, crash and heal tests that read the pixel under the runner.
#pragma once
#include "platform/pixel.h"
#include "platform/surface.h"

namespace zv {
class Man;

constexpr int kCell = 30;  // pixels of road per map pixel
constexpr int kRunnerRow = 6;
constexpr Pixel kMapEmpty = kWhite;
constexpr Pixel kMapHole = Rgb(0, 0, 0);
constexpr Pixel kMapBlock = Rgb(0, 0, 255);
constexpr Pixel kMapHeal = Rgb(255, 0, 0);

// Map colour of an obstacle kind (1..3).
Pixel MapColour(int kind);
void MapSet(Surface& map, int col, int row, Pixel colour);
Pixel MapGet(const Surface& map, int col, int row);
// Integer division that rounds toward minus infinity, as the map's cells do.
constexpr int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The tests after the frame is shown: fall, crash, heal.
void Collide(Man& m);

}  // namespace zv
