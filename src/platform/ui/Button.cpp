/*
 * Runs a button's `onClick` for pointer clicks and code calls alike.
 */
#include "platform/ui/Button.h"

namespace qd {

// Both conditions are checked on every press; an empty `onClick` is skipped because calling an
// empty std::function throws.
void Button::Press() {
    if (IsInteractable() && onClick) onClick();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace qd
