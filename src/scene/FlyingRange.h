#pragma once

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// The flying range of a map: a drone that leaves it is warned with a countdown, and crashes when
// the countdown runs out before it is back.
class FlyingRange : public Component {
public:
    Ref<GameObject> CenterOfTheMap;
    float rangeDistance = 200.0f;  // a plain distance, squared before comparing
    Ref<Text> getBackInRangeText;

    void Update() override;

    bool CheckIfInRange() const;
    float RangeCounter() const { return getBackInRangeCounter; }

private:
    GameObject* Drone() const;

    float getBackInRangeCounter = 5.0f;
    // Found once and kept: the range is checked every frame.
    mutable Ref<PilotLink> pilot_;
};

}  // namespace qd
