#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class Game;

// The chase camera: on the camera object, a child of `CameraHolder`. After every frame the holder
// jumps onto the drone and turns with its heading only; the camera keeps its authored offset,
// scaled with the drone.
class CameraScript : public Component {
public:
    Ref<GameObject> CameraHolder;
    Ref<Game> Controller;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Vector3 positionBehindDrone;
};

}  // namespace qd
