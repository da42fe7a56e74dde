#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"

namespace qd {

class OnScreenStick;

// A larger touch area around a stick: the knob moves as far as the finger does, without
// jumping under it.
class StickTouchArea : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    Ref<OnScreenStick> j;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    Vector2 offset;
};

}  // namespace qd
