#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Vector4.h"

namespace qd {

class EventSystem;
class PilotLink;
class OnScreenStick;
class Scene;

// Two scripted fingers, one per on-screen stick, that hold the sticks at given deflections the
// way a touch player does: down on the knob, then dragged to the spot the control mode gives
// each command.
class ScriptedFingers {
public:
    static constexpr int kLeftPointer = 101;
    static constexpr int kRightPointer = 102;

    // Called between frames. `sticks`: pitch, roll, throttle, yaw.
    void Hold(Scene& scene, Vector4 sticks);
    void Release(Scene& scene);

private:
    // Looked up once per scene: searching the scene every frame would cost more than the frame.
    void Find(Scene& scene);

    const Scene* scene_ = nullptr;
    Ref<EventSystem> events_;
    Ref<PilotLink> link_;
    Ref<OnScreenStick> sticks_[2];
    bool down_[2] = {false, false};
};

}  // namespace qd
