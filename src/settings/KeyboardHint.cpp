#include "settings/KeyboardHint.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/store/Preferences.h"
#include "scene/Game.h"
#include "settings/PrefKeys.h"

namespace qd {

bool KeyboardHint::OtherInputAtHand() const {
    const InputDevice& input = GetApp().GetInput();
    return input.HasGamepad() || input.HasTouchScreen() || GetApp().GetPreferences().GetInt(PrefKeys::ToggleScreenJoystick) == 1;
}

void KeyboardHint::Start() {
    if (OtherInputAtHand()) GetGameObject().SetActive(false);
}

void KeyboardHint::Update() {
    if (const Game* game = FindGame(*this); game && game->permissionToFly && !game->DroneOnPad()) flown_ += GetTime().DeltaTime();
    const bool crowded = giveWayTo && giveWayTo->IsActiveInHierarchy();
    if (flown_ >= flownEnough || OtherInputAtHand() || crowded) GetGameObject().SetActive(false);
}

}  // namespace qd
