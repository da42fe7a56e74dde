#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneMovementAcro;
class PilotLink;

// Ties an acro-model drone into the flying scene as the stable flight model does for its own:
// the drone's on-board cameras become camera sets 2 and 3, the first drone of a first run takes
// the beginner preset, every drone takes the pilot's settings, and while the model runs it
// writes the height and speed labels and sends a drone that lies upside down back to its pad.
class AcroSceneLink : public Component {
public:
    Ref<DroneMovementAcro> model;
    std::vector<Ref<GameObject>> cameras;  // entries 2 and 3 become camera sets 2 and 3
    // An acro pilot hangs upside down on purpose: only a drone that lies this long upside down
    // and nearly still, without a break, goes back to its pad.
    float upsideDownSeconds = 1.5f;

    void Awake() override;
    void Start() override;
    void Update() override;

    float UpsideDownTime() const { return upsideDown_; }

private:
    Ref<PilotLink> pilot;
    float upsideDown_ = 0.0f;
};

}  // namespace qd
