#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pilot/PadHold.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace qd {

class Game;

// Keeps the player's drone on its launch pad: until the throttle is low after a spawn, and while
// a screen over the flight is open (the settings window, the first-run wizard). The first hold
// puts a drone that has flown off back on its pad, the motors stay off while any hold lasts, and
// the last release hands the settings to the drone again and starts the throttle hold. Holds are
// counted by reason, each at most once.
class PadHolder : public Component, public PadHold {
public:
    // Set when the scene is built.
    Ref<Game> game;

    void HoldOnPad(std::string_view reason) override;
    void ReleaseFromPad(std::string_view reason) override;
    bool IsHeldOnPad() const { return !holds_.empty(); }
    // Resting on its launch pad: near its spawn point and all but still.
    bool DroneOnPad() const override;
    // The sticks or what their travel means changed (on-screen sticks or gamepad, centred or
    // full-range throttle, springing or resting): a drone on its pad has its knobs put back at
    // rest, where a resting throttle means no lift, and waits again for a low throttle.
    void ControlsChanged() override;
    // In a room of the room service (searching for players or in a battle), where the game runs
    // on for every player under any menu.
    bool InBattleRoom() const override;
    bool MayFly() const override;

    // One hold at a time: a new spawn or a change of the sticks replaces the one waiting.
    void StartThrottleHold();
    Sequence WaitTillTheThrottleIsZero();
    // After the sticks were put back at rest: a throttle the hold found down may rest high (a
    // springing full-range throttle rests at half thrust), and then the motors wait again.
    void SticksAtRest();

    std::weak_ptr<const void> Token() const override { return Component::Token(); }

private:
    // The throttle the motors must not start on, under the stored mapping.
    bool ThrottleHigh() const;
    std::vector<std::string> holds_;
};

}  // namespace qd
