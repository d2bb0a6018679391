#pragma once

namespace zv {
class Man;
// One frame: spawn, runner step, composition in the back buffer, the copy to the display,
// and the collision tests.
void PT(Man& m);
}  // namespace zv
