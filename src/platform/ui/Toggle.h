#pragma once

#include <functional>

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace qd {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    std::function<void(bool)> onValueChanged;

    bool IsOn() const { return isOn_; }
    // From code: never calls the handler.
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // The player's click or tap: changes the state and calls onValueChanged if it changed.
    // Ignored while the toggle is not interactable.
    void PlayerSet(bool on);

    // A click flips it.
    void OnPointerClick(PointerEventData& data) override;

private:
    bool isOn_ = false;
};

}  // namespace qd
