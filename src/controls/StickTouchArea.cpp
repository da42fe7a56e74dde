/*
 * Passes pointer events from a wider area on to the stick in `j`, shifted by the gap between
 * finger and knob measured at the press.
 */
#include "controls/StickTouchArea.h"

#include "controls/OnScreenStick.h"
#include "platform/core/GameObject.h"

namespace qd {

void StickTouchArea::OnPointerDown(PointerEventData& data) {
    OnScreenStick* stick = j.Get();
    if (!stick) return;
    const Vector3 knob = stick->GetTransform().GetPosition();
    // A finger at x = 130 over a knob at 100 gives an offset of 30; a drag to 150 then reaches the
    // stick as 120.
    offset = data.position - Vector2{knob.x, knob.y};
    data.position = data.position - offset;
    stick->GetTransform().SetPosition({data.position.x, data.position.y, 0.0f});
    stick->OnDrag(data);
}

void StickTouchArea::OnDrag(PointerEventData& data) {
    if (OnScreenStick* stick = j.Get()) {
        data.position = data.position - offset;
        stick->OnDrag(data);
    }
}

void StickTouchArea::OnPointerUp(PointerEventData& data) {
    if (OnScreenStick* stick = j.Get()) {
        data.position = data.position - offset;
        stick->OnPointerUp(data);
    }
}

}  // namespace qd
