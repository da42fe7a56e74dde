#pragma once

#include "platform/core/Component.h"

namespace qd {

// Base of the controls a player operates. Code can always set a control's value; the player can
// only operate one that is interactable, enabled and shown.
class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
};

}  // namespace qd
