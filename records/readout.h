#pragma once

namespace zv {
class Man;
// The running distance readout, drawn into the back buffer.
void SCORE(Man& m);
// The final distance, drawn onto the game-over screen.
void DieSC(Man& m);
}  // namespace zv
