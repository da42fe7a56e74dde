/*
 * Passes touches on to a Joystick after subtracting the gap between finger and knob measured at
 * the press.
 */
#include "settings/JoystickTransmitter.h"

#include "platform/core/GameObject.h"
#include "settings/Joystick.h"

namespace qd {

void JoystickTransmitter::OnPointerDown(PointerEventData& data) {
    Joystick* stick = j.Get();
    if (!stick) return;
    const Vector3 knob = stick->GetTransform().GetPosition();
    // With the knob at (200, 300) and the finger at (230, 310) the gap is (30, 10); a drag to
    // (250, 310) then asks for (220, 300).
    offset = data.position - Vector2{knob.x, knob.y};
    data.position = data.position - offset;
    stick->GetTransform().SetPosition({data.position.x, data.position.y, 0.0f});
    stick->OnDrag(data);
}

void JoystickTransmitter::OnDrag(PointerEventData& data) {
    if (Joystick* stick = j.Get()) {
        data.position = data.position - offset;
        stick->OnDrag(data);
    }
}

void JoystickTransmitter::OnPointerUp(PointerEventData& data) {
    if (Joystick* stick = j.Get()) {
        data.position = data.position - offset;
        stick->OnPointerUp(data);
    }
}

}  // namespace qd
