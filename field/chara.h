#pragma once
#include "common/frame.h"
#include "common/game_record.h"

namespace zv {
// The runner step: lanes, jump, bob, animation and the road scroll.
void Chara(GameRecord& v, Frame& f);
}  // namespace zv
