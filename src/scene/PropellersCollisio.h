#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class CollisioManager;

// On each propeller-guard trigger: a guard striking anything but a gate or water at speed
// crashes the drone, with sparks.
class PropellersCollisio : public Component {
public:
    Ref<CollisioManager> collisioManager;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace qd
