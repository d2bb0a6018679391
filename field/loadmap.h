#pragma once

namespace zv {
class Man;
// The spawner: advances the phase counter and, on request, rolls a wave of obstacles.
void LoadMap(Man& m);
}  // namespace zv
