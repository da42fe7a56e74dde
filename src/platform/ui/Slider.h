#pragma once

#include <functional>

#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/Selectable.h"

namespace qd {

// A value in [minValue, maxValue], left to right across the slider's rect.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Values round to whole numbers, halves to even.
    bool wholeNumbers = false;
    std::function<void(float)> onValueChanged;

    // Always within the current range, even after the range was changed under it.
    float GetValue() const { return Constrain(value_); }
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    // From code: clamps (and rounds), never calls the handler.
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    // The player's setting: clamps (and rounds), calls onValueChanged if the value changed.
    // Ignored while the slider is not interactable.
    void PlayerSet(float value);

    // A press or a drag sets the value from the pointer's x across the slider's rect.
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    float Constrain(float value) const;
    void SetFromPointer(float screenX);

    float value_ = 0.0f;
};

}  // namespace qd
