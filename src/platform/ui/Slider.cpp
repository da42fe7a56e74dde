/*
 * Maps a pointer's x across the slider's rect to a value and reports changes made by the player.
 * Presses and drags share one path, from SetFromPointer through PlayerSet to Constrain.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/math/Numeric.h"
#include "platform/ui/RectTransform.h"

namespace qd {

float Slider::Constrain(float value) const {
    const float v = Numeric::Clamp(value, minValue, maxValue);
    // Rounding can leave the range, hence the second clamp: with a maximum of 2.7, 2.7 rounds to 3
    // and comes back to 2.7.
    return wholeNumbers ? Numeric::Clamp(Numeric::Round(v), minValue, maxValue) : v;
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue <= minValue) return 0.0f;
    return (GetValue() - minValue) / (maxValue - minValue);
}

void Slider::PlayerSet(float value) {
    if (!IsInteractable()) return;
    const float before = GetValue();
    value_ = Constrain(value);
    if (value_ != before && onValueChanged) onValueChanged(value_);
}

void Slider::SetFromPointer(float screenX) {
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->GetScreenRect();
    if (r.width <= 0.0f) return;
    // A rect at 100 and 200 wide turns x = 150 into 0.25; positions beyond the ends stick to them.
    const float t = Numeric::Clamp01((screenX - r.x) / r.width);
    PlayerSet(Numeric::LerpUnclamped(minValue, maxValue, t));
}

void Slider::OnPointerDown(PointerEventData& data) { SetFromPointer(data.position.x); }
void Slider::OnDrag(PointerEventData& data) { SetFromPointer(data.position.x); }

}  // namespace qd
