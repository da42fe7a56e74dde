#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class CrashDetector;

// On each propeller-guard trigger: a guard striking anything but a gate or water at speed
// crashes the drone, with sparks.
class PropellerGuardStrike : public Component {
public:
    Ref<CrashDetector> crashDetector;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace qd
