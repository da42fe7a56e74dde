#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace qd {

// What the screens over the flight ask of the drone on its pad: to hold it there while they are
// open, to put its sticks back at rest when the controls changed, and whether it is at rest or in
// a battle room, where the game runs on under any menu.
class PadHold {
public:
    // The first hold puts a drone that has flown off back on its pad, the motors stay off while
    // any hold lasts, and the last release hands the settings to the drone again. Holds are
    // counted by reason, each at most once.
    virtual void HoldOnPad(std::string_view reason) = 0;
    virtual void ReleaseFromPad(std::string_view reason) = 0;
    virtual void ControlsChanged() = 0;
    virtual bool DroneOnPad() const = 0;
    virtual bool InBattleRoom() const = 0;
    virtual bool MayFly() const = 0;

    virtual std::weak_ptr<const void> Token() const = 0;

    // The hold of the flying scene `anyComponent` lives in, null in a scene without a pilot.
    static PadHold* Of(const Component& anyComponent) { return anyComponent.GetScene().FindComponent<PadHold>(); }

protected:
    ~PadHold() = default;
};

}  // namespace qd
