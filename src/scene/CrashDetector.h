#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class CameraScript;
class DroneController;
class DroneMovementAcro;
class PilotLink;

// The drone's crash detector: hard hits and water end the flight and start the countdown to
// the respawn.
class CrashDetector : public Component {
public:
    std::string sparks;  // template created where a propeller guard strikes something
    Ref<DroneController> DC;
    Ref<DroneMovementAcro> Acro;  // the flight model of a drone that has no DC

    // m/s, from whichever flight model the drone carries; 0 without one.
    float DroneSpeed() const;

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Crashed();

private:
    void StopFlying();

    Ref<CameraScript> Cam;
    Ref<PilotLink> pilot;
};

}  // namespace qd
