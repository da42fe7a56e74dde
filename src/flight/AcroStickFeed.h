#pragma once

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneMovementAcro;
class Game;
class VirtualAxis;

// Feeds an acro-model drone's four named axes from whatever the pilot flies with: the on-screen
// sticks or the gamepad, through the command input with the player's response curve and axis
// inversions, and the keyboard on top (W and S move the throttle, A and D yaw, the arrow keys
// pitch and roll). The throttle axis runs from 0 to 1: over the stick's whole travel with the
// full-range throttle mapping, as on a transmitter, and over its upper half with the centred
// mapping, whose stick may spring back to the middle, where the motors then idle.
//
// The motors arm as a flight controller's do: only while the scene controller lets the drone
// fly, and only once the throttle has been right down since the drone was placed or crashed.
// Until then every axis reads 0, so a drone on its pad neither lifts nor tips over.
class AcroStickFeed : public Component {
public:
    Ref<DroneMovementAcro> model;
    float armingThrottle = 0.05f;     // the motors arm at or below this throttle
    float keyThrottleRate = 0.6f;     // throttle per second while W or S is held
    float keyDeflectionRate = 4.0f;   // stick travel per second toward a held arrow, A or D
    float keyReturnRate = 8.0f;       // and back to centre once it is let go

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool Armed() const { return armed_; }
    float KeyboardThrottle() const { return keyThrottle_; }

private:
    enum Axis { Pitch, Roll, Throttle, Yaw };

    void Write(Axis axis, float value);
    float KeyDeflection(float current, const char* negative, const char* positive, float dt) const;
    float StickThrottle(float z) const;
    void ShowThrottlePrompt(Game& game, bool shown);

    Ref<Game> controller_;
    std::array<std::shared_ptr<VirtualAxis>, 4> axes_;
    float keyPitch_ = 0.0f;
    float keyRoll_ = 0.0f;
    float keyYaw_ = 0.0f;
    float keyThrottle_ = 0.0f;
    bool armed_ = false;
    bool promptShown_ = false;
};

}  // namespace qd
