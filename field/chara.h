#pragma once

namespace zv {
class Man;
// The runner step: lanes, jump, bob, animation and the road scroll.
void Chara(Man& m);
}  // namespace zv
