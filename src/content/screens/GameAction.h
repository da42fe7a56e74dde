#pragma once

#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "scene/Game.h"

namespace qd {

// A button's action on one of the canvas's controllers (the scene's, the courses', the battle's).
// The controllers join the canvas only after the layout, so the one asked for is looked up when
// the button is pressed; nothing happens without one.
template <class Controller, class Action>
std::function<void()> OnCanvas(Ref<GameObject> canvas, Action action) {
    return [canvas, action = std::move(action)] {
        if (canvas)
            if (Controller* c = canvas->GetComponent<Controller>()) action(*c);
    };
}

template <class Action>
std::function<void()> OnGame(Ref<GameObject> canvas, Action action) {
    return OnCanvas<Game>(std::move(canvas), std::move(action));
}

}  // namespace qd
