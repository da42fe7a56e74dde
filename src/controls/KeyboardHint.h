#pragma once

#include <vector>

#include "pilot/PadHold.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

// On its card over the first screen: how to fly with the keys, for a player who has neither a
// gamepad nor a touch screen. It shows at the start of a scene only then, and goes once the
// drone has flown a while, or a gamepad is plugged in or chosen.
class KeyboardHint : public Component {
public:
    // Seconds of flight off the pad after which the pilot has found the keys.
    float flownEnough = 5.0f;
    // What needs the card's place while it shows (the acro drone's throttle bars): the card then
    // stands this many canvas units higher, over it. In a battle it goes for good.
    Ref<GameObject> giveWayTo;
    float raiseOverGiveWay = 230.0f;
    // The dialogs that open over the flight: while one shows, the card steps out of the way and
    // comes back once it closes, so that no text runs over another.
    std::vector<Ref<GameObject>> dialogs;

    void Start() override;
    void Update() override;

private:
    bool OtherInputAtHand() const;
    bool UnderDialog() const;
    void ShowCard(bool shown);
    void Raise(bool raised);

    float flown_ = 0.0f;
    bool cardShown_ = true;
    bool raised_ = false;
    // Found once and kept: the hint asks every frame.
    Ref<PadHold> hold_;
};

}  // namespace qd
