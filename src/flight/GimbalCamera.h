#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class Camera;
class DroneController;
class HeightfieldCollider;

// Keeps an on-board view level in pitch during stable flight; in acro it follows the drone. The
// cameras below it stay above the ground, however the drone lies.
class GimbalCamera : public Component {
public:
    Ref<GameObject> t;  // whose attitude is followed
    Ref<DroneController> dc;

    void Start() override;
    void LateUpdate() override;

private:
    struct Lens {
        Ref<Camera> camera;
        Vector3 mount;  // where it was placed, in its parent's frame
        float clearance;
        bool lifted;
    };
    std::vector<Lens> lenses_;
    Ref<HeightfieldCollider> terrain_;
};

}  // namespace qd
