/*
 * Turns clicks into state changes, storing the new state before calling the handler.
 */
#include "platform/ui/Toggle.h"

namespace qd {

void Toggle::PlayerSet(bool on) {
    if (!IsInteractable() || on == isOn_) return;
    isOn_ = on;
    if (onValueChanged) onValueChanged(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) { PlayerSet(!isOn_); }

}  // namespace qd
