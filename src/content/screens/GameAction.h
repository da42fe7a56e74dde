#pragma once

#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "scene/Game.h"

namespace qd {

// A button's action on the scene controller. The controller joins the canvas only after the
// layout, so it is looked up when the button is pressed; nothing happens without one.
template <class Action>
std::function<void()> OnGame(Ref<GameObject> canvas, Action action) {
    return [canvas, action = std::move(action)] {
        if (canvas)
            if (Game* g = canvas->GetComponent<Game>()) action(*g);
    };
}

}  // namespace qd
