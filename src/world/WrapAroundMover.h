#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace qd {

// Puts its object back where it was when the scene began once it has gone `length` metres from
// there, so that a mover crossing the map comes round again instead of leaving it for good.
class WrapAroundMover : public Component {
public:
    float length = 0.0f;  // metres; 0 never

    void Start() override;
    void FixedUpdate() override;

private:
    Vector3 start_;
};

}  // namespace qd
