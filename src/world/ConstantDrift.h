#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace qd {

// Moves its object at a constant velocity along its own axes, every physics step: a boat, a
// cloud, a blimp.
class ConstantDrift : public Component {
public:
    Vector3 speed;  // units per second

    void FixedUpdate() override;
};

}  // namespace qd
