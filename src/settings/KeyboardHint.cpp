/*
 * Hides its own object once the player has flown long enough, has another input at hand, or
 * something else takes the place. Nothing here switches it on again.
 */
#include "settings/KeyboardHint.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"

namespace qd {

bool KeyboardHint::OtherInputAtHand() const {
    const InputDevice& input = GetApp().GetInput();
    return input.HasGamepad() || input.HasTouchScreen() || GetApp().GetPreferences().GetInt(PrefKeys::ToggleScreenJoystick) == 1;
}

void KeyboardHint::Start() {
    if (OtherInputAtHand()) GetGameObject().SetActive(false);
}

void KeyboardHint::Update() {
    const Game* game = FindGame(*this);
    // Time counts only with permission to fly and off the pad, so waiting there does not use up
    // the hint.
    if (game && game->permissionToFly && !game->DroneOnPad()) flown_ += GetTime().DeltaTime();
    // The acro drone's throttle bars, or a battle's display, take its place.
    const bool crowded = (giveWayTo && giveWayTo->IsActiveInHierarchy()) || (game && game->InBattleRoom());
    if (flown_ >= flownEnough || OtherInputAtHand() || crowded) GetGameObject().SetActive(false);
}

}  // namespace qd
