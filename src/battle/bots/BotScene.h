#pragma once

#include "battle/BattleJoining.h"
#include "platform/core/Scene.h"
#include "scene/CourseChoice.h"

namespace qd {

// The joining side of the scene a bot plays in; null in a scene without battles.
inline BattleJoining* JoiningIn(Scene& scene) { return scene.FindComponent<BattleJoining>(); }

}  // namespace qd
