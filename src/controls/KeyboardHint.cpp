/*
 * Decides each frame whether the card with the keys is shown, moved up or put away for good.
 * Update first adds up the flight time and checks the reasons to retire the card, and only if none
 * holds does it place the card and hide it under a dialog. ShowCard and Raise remember their last
 * state, so calling them every frame changes something only when the answer changes.
 */
#include "controls/KeyboardHint.h"

#include "pilot/PadHold.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"

namespace qd {

// The on-screen sticks switched on in the preferences count as another input, even without a touch
// screen.
bool KeyboardHint::OtherInputAtHand() const {
    const InputDevice& input = GetApp().GetInput();
    return input.HasGamepad() || input.HasTouchScreen() ||
           GetApp().GetPreferences().GetInt(PrefKeys::ToggleScreenJoystick) == 1;
}

bool KeyboardHint::UnderDialog() const {
    for (const Ref<GameObject>& dialog : dialogs)
        if (dialog && dialog->IsActiveInHierarchy()) return true;
    return false;
}

void KeyboardHint::ShowCard(bool shown) {
    if (shown == cardShown_) return;
    cardShown_ = shown;
    // The card itself stays active: it has to see the dialog close.
    for (Graphic* g : GetGameObject().GetComponents<Graphic>()) g->SetEnabled(shown);
    for (Transform* child : GetTransform().Children()) child->GetGameObject().SetActive(shown);
}

void KeyboardHint::Raise(bool raised) {
    // The offset is added to the position, so without this check the card would climb by it every
    // frame. From a height of 40 it goes to 270 once, and back to 40.
    if (raised == raised_) return;
    raised_ = raised;
    if (auto* rt = GetGameObject().GetComponent<RectTransform>()) {
        rt->anchoredPosition.y += raised ? raiseOverGiveWay : -raiseOverGiveWay;
        rt->Relayout();
    }
}

void KeyboardHint::Start() {
    if (OtherInputAtHand()) GetGameObject().SetActive(false);
}

void KeyboardHint::Update() {
    // Looked up again each frame until one is found; until then no flight time is counted.
    if (!hold_) hold_ = PadHold::Of(*this);
    const PadHold* hold = hold_.Get();
    // The time adds up over flights: 3 seconds, a landing and 2 more reach the default of 5.
    if (hold && hold->MayFly() && !hold->DroneOnPad()) flown_ += GetTime().DeltaTime();
    // A battle's display takes its place; the acro drone's throttle bars only its spot.
    if (flown_ >= flownEnough || OtherInputAtHand() || (hold && hold->InBattleRoom())) {
        // Children and position are put back before the card is switched off, so it is whole if
        // something activates it again.
        ShowCard(true);
        Raise(false);
        GetGameObject().SetActive(false);
        return;
    }
    Raise(giveWayTo && giveWayTo->IsActiveInHierarchy());
    ShowCard(!UnderDialog());
}

}  // namespace qd
