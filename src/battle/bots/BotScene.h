#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scene/Game.h"

namespace qd {

// The scene controller a bot plays against, on "Canvas"; null in a scene without one.
inline Game* GameIn(Scene& scene) {
    GameObject* canvas = scene.Find("Canvas");
    return canvas ? canvas->GetComponent<Game>() : nullptr;
}

}  // namespace qd
