#pragma once

#include "platform/core/Component.h"

namespace qd {

// Removes its object after some seconds of game time: short-lived effects such as sparks.
class TimedDestroy : public Component {
public:
    float seconds = 1.0f;

    void Update() override;

private:
    float age = 0.0f;
};

}  // namespace qd
