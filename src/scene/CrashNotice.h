#pragma once

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

class Camera;
class CrashCountdown;
class FlyingRange;
class RuntimeStrings;
class Text;

// What a player sees between a crash and the respawn, and while out of range: a notice that says
// what happens and when, the height and speed of the wreck as it falls or lies still, and, for a
// camera carried on the drone, a level view of the wreck from behind where it came down, in
// place of the tumbling picture of its own frame.
class CrashNotice : public Component {
public:
    Ref<CrashCountdown> countdown;
    Ref<FlyingRange> range;
    Ref<Text> notice;
    Ref<RuntimeStrings> strings;
    // Metres behind and above the wreck that the view of an on-board camera is taken from.
    float viewBack = 3.0f;
    float viewUp = 0.9f;

    void Update() override;
    void LateUpdate() override;

private:
    bool CrashRuns() const;
    // Found once and kept: a look through the scene every frame costs more than the rest of it.
    PilotLink* Pilot();
    void HoldView(GameObject& drone);
    void ReleaseView();

    Ref<PilotLink> pilot_;
    Ref<Camera> heldCamera_;
    Vector3 heldLocalPosition_;
    Quaternion heldLocalRotation_;
    Vector3 heading_;
};

}  // namespace qd
