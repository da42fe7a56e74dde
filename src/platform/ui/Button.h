#pragma once

#include <functional>

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace qd {

class Button : public Selectable, public IPointerClickHandler {
public:
    std::function<void()> onClick;

    // What a click does: calls onClick when the button is interactable, enabled and shown.
    void Press();

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace qd
