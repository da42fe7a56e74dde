/*
 * Plays a four-part stick command as pointer events on the two on-screen sticks. Hold resolves the
 * scene's objects through Find, presses a stick's knob if its pointer is not yet down, then moves
 * that pointer to the commanded spot; Release lifts the pointers still held. Commands are matched
 * to sticks by the axis names the sticks carry at that moment, so the caller's vector keeps one
 * order in every control mode.
 */
#include "controls/ScriptedFingers.h"

#include <string_view>

#include "controls/OnScreenStick.h"
#include "pilot/PilotLink.h"
#include "platform/core/Scene.h"
#include "platform/ui/EventSystem.h"

namespace qd {

namespace {

float Command(std::string_view axis, Vector4 sticks) {
    if (axis == "ForwardBackward") return sticks.x;
    if (axis == "TiltLeftRight") return sticks.y;
    if (axis == "IK") return sticks.z;
    if (axis == "RotateLeftRight") return sticks.w;
    // A name outside the four commands yields 0, which keeps that direction at rest.
    return 0.0f;
}

}  // namespace

void ScriptedFingers::Find(Scene& scene) {
    if (scene_ == &scene && events_ && sticks_[0] && sticks_[1]) return;
    // References into the former scene are dropped, so that the null checks below search the new
    // one.
    if (scene_ != &scene) {
        events_ = nullptr;
        link_ = nullptr;
    }
    scene_ = &scene;
    down_[0] = down_[1] = false;
    if (!events_) events_ = scene.FindComponent<EventSystem>();
    if (!link_) link_ = scene.FindComponent<PilotLink>();
    const PilotLink* link = link_.Get();
    const PilotScreens screens = link ? link->Screens() : PilotScreens{};
    sticks_[0] = screens.leftStick;
    sticks_[1] = screens.rightStick;
}

void ScriptedFingers::Hold(Scene& scene, Vector4 sticks) {
    Find(scene);
    EventSystem* events = events_.Get();
    if (!events) return;
    for (int i = 0; i < 2; ++i) {
        OnScreenStick* stick = sticks_[i].Get();
        if (!stick || !stick->GetGameObject().IsActiveInHierarchy()) continue;
        const int pointer = i == 0 ? kLeftPointer : kRightPointer;
        if (!down_[i]) {
            const Vector3 knob = stick->GetTransform().GetPosition();
            events->PointerDown(pointer, {knob.x, knob.y});
            down_[i] = true;
        }
        // With rest.x at 200, a travel of 80 and a command of 0.5, the pointer goes to x = 240.
        const Vector3 rest = stick->RestPosition();
        const float travel = stick->TravelPixels();
        const float h = Command(stick->horizontalAxisName, sticks);
        const float v = Command(stick->verticalAxisName, sticks);
        events->PointerMove(pointer, {rest.x + h * travel, rest.y + v * travel});
    }
}

void ScriptedFingers::Release(Scene& scene) {
    Find(scene);
    EventSystem* events = events_.Get();
    for (int i = 0; i < 2; ++i) {
        if (!down_[i]) continue;
        OnScreenStick* stick = sticks_[i].Get();
        if (events && stick) {
            const Vector3 knob = stick->GetTransform().GetPosition();
            events->PointerUp(i == 0 ? kLeftPointer : kRightPointer, {knob.x, knob.y});
        }
        // Cleared even when the stick or the event system is gone, so that the next Hold begins
        // with a new press.
        down_[i] = false;
    }
}

}  // namespace qd
