#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class PilotLink;
class HeightfieldCollider;

// The chase camera: on the camera object, a child of `CameraHolder`. After every frame the holder
// jumps onto the drone and turns with its heading only; the camera keeps its authored offset,
// scaled with the drone, unless a slope behind the drone rises into it: then it rides up over
// the ground.
class CameraScript : public Component {
public:
    Ref<GameObject> CameraHolder;
    Ref<PilotLink> pilot;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Vector3 positionBehindDrone;
    Ref<HeightfieldCollider> terrain_;
    float clearance_ = 0.0f;
};

}  // namespace qd
