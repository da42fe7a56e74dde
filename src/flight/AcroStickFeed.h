#pragma once

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "profile/FlightSettings.h"

namespace qd {

class DroneMovementAcro;
class PilotLink;
class VirtualAxis;

// Feeds an acro-model drone's four named axes from whatever the pilot flies with: the on-screen
// sticks or the gamepad, through the command input with the player's response curve and axis
// inversions. The keyboard moves the on-screen sticks, so its keys, their bindings and the stick
// layout reach this drone as they reach the racing drone. The throttle axis runs from 0 to 1: over the stick's whole travel with the
// full-range throttle mapping, as on a transmitter, and over its upper half with the centred
// mapping, whose stick may spring back to the middle, where the motors then idle.
//
// The motors arm as a flight controller's do: only while the scene controller lets the drone
// fly, and only once the throttle has been right down since the drone was placed or crashed.
// Until then every axis reads 0, so a drone on its pad neither lifts nor tips over.
class AcroStickFeed : public Component {
public:
    Ref<DroneMovementAcro> model;
    float armingThrottle = 0.05f;  // the motors arm at or below this throttle

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool Armed() const { return armed_; }

private:
    enum Axis { Pitch, Roll, Throttle, Yaw };

    void Write(Axis axis, float value);
    float StickThrottle(float z) const;
    void ShowThrottlePrompt(const PilotLink& link, bool shown);

    Ref<PilotLink> pilot_;
    std::array<std::shared_ptr<VirtualAxis>, 4> axes_;
    bool armed_ = false;
    bool promptShown_ = false;
    FlightSettingsFeed settings_;
};

}  // namespace qd
