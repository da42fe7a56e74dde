#include "settings/Joystick.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualAxis.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "settings/PrefKeys.h"

namespace qd {

namespace {

// Left and right stick of each control mode.
constexpr Joystick::AxisNames kModes[4][2] = {
    {{"RotateLeftRight", "IK"}, {"TiltLeftRight", "ForwardBackward"}},
    {{"TiltLeftRight", "ForwardBackward"}, {"RotateLeftRight", "IK"}},
    {{"TiltLeftRight", "IK"}, {"RotateLeftRight", "ForwardBackward"}},
    {{"RotateLeftRight", "ForwardBackward"}, {"TiltLeftRight", "IK"}},
};

}  // namespace

void Joystick::Awake() {
    m_StartPos = GetTransform().GetPosition();
    movementRange = MovementRange * static_cast<float>(GetApp().GetDevice().ScreenWidth()) / sampleScreenResolution;
    switch (GetApp().GetDevice().Language()) {
        case SystemLanguage::Indonesian: LangIndex = 2; break;
        case SystemLanguage::Portuguese: LangIndex = 3; break;
        case SystemLanguage::Russian: LangIndex = 1; break;
        default: LangIndex = 0; break;
    }
    modeSprites = {&modeSprite1, &modeSprite2, &modeSprite3, &modeSprite4};
}

Joystick::AxisNames Joystick::AxesOf(int mode, JoystickLocation location) {
    const int layout = mode >= 1 && mode <= 4 ? mode : 1;
    return kModes[layout - 1][static_cast<int>(location)];
}

bool Joystick::IsThrottleStick(int m) const {
    const JoystickLocation throttleSide = m % 2 != 0 ? JoystickLocation::Left : JoystickLocation::Right;
    return joystickLocation == throttleSide;
}

void Joystick::ReleaseAxes() {
    // Only this stick's own registrations: after the other stick has switched modes, a name
    // this stick used to hold may already be the other stick's.
    VirtualAxisRegistry& registry = GetApp().GetVirtualAxes();
    for (const auto* axis : {m_HorizontalVirtualAxis.get(), m_VerticalVirtualAxis.get()}) {
        if (axis && registry.Find(axis->Name()) == axis) registry.Unregister(axis->Name());
    }
}

void Joystick::OnDestroy() {
    // The registry outlives the scene; a stick that is gone must not keep its names.
    ReleaseAxes();
}

void Joystick::ChangeMode(int m) {
    mode = m;
    ReleaseAxes();
    // A mode outside 1 to 4 (a cleared store reads 0) flies with the layout of mode 1 rather than
    // leaving the pilot without axes the command input reads.
    const int layout = m >= 1 && m <= 4 ? m : 1;
    if (Image* caption = JText.Get()) {
        const Captions& pictures = *modeSprites[layout - 1];
        if (LangIndex >= 0 && LangIndex < static_cast<int>(pictures.size())) caption->sprite = pictures[LangIndex];
    }
    const AxisNames names = AxesOf(layout, joystickLocation);
    horizontalAxisName = names.horizontal;
    verticalAxisName = names.vertical;
    m_HorizontalVirtualAxis = std::make_shared<VirtualAxis>(horizontalAxisName, true);
    m_VerticalVirtualAxis = std::make_shared<VirtualAxis>(verticalAxisName, true);
    VirtualAxisRegistry& registry = GetApp().GetVirtualAxes();
    registry.Register(m_HorizontalVirtualAxis);
    registry.Register(m_VerticalVirtualAxis);

    const int throttleReturn = GetApp().GetPreferences().GetInt(PrefKeys::ToggleThrottleReturn);
    if (IsThrottleStick(layout) && throttleReturn != 1) {
        const Vector3 bottom{m_StartPos.x, m_StartPos.y - movementRange, m_StartPos.z};
        GetTransform().SetPosition(bottom);
        UpdateVirtualAxes(bottom);
        throttleCentered = false;
    } else {
        GetTransform().SetPosition(m_StartPos);
        throttleCentered = true;
    }
}

void Joystick::UpdateVirtualAxes(Vector3 position) {
    if (m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update((position.x - m_StartPos.x) / movementRange);
    if (m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update((position.y - m_StartPos.y) / movementRange);
}

void Joystick::ResetKnob() {
    GetTransform().SetPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

void Joystick::OnPointerDown(PointerEventData&) {}

void Joystick::OnDrag(PointerEventData& data) {
    const float dx = Numeric::Clamp(data.position.x - m_StartPos.x, -movementRange, movementRange);
    const float dy = Numeric::Clamp(data.position.y - m_StartPos.y, -movementRange, movementRange);
    const Vector3 position{m_StartPos.x + dx, m_StartPos.y + dy, m_StartPos.z};
    GetTransform().SetPosition(position);
    UpdateVirtualAxes(position);
}

void Joystick::OnPointerUp(PointerEventData&) {
    if (throttleCentered) {
        GetTransform().SetPosition(m_StartPos);
        UpdateVirtualAxes(m_StartPos);
    } else {
        // A resting throttle keeps its height; only the other axis springs back.
        const Vector3 position{m_StartPos.x, GetTransform().GetPosition().y, m_StartPos.z};
        GetTransform().SetPosition(position);
        UpdateVirtualAxes(position);
    }
}

}  // namespace qd
