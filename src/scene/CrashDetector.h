#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class CameraScript;
class DroneFlightModel;
class PilotLink;

// The drone's crash detector: hard hits and water end the flight and start the countdown to
// the respawn.
class CrashDetector : public Component {
public:
    std::string sparks;  // template created where a propeller guard strikes something
    Ref<DroneFlightModel> model;

    // m/s, from the drone's flight model; 0 without one.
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
