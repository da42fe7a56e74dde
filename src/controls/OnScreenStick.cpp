#include "controls/OnScreenStick.h"

#include <algorithm>

#include "controls/KeyBindings.h"
#include "controls/KeyboardStick.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualAxis.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

// Left and right stick of each control mode.
constexpr OnScreenStick::AxisNames kModes[4][2] = {
    {{"RotateLeftRight", "IK"}, {"TiltLeftRight", "ForwardBackward"}},
    {{"TiltLeftRight", "ForwardBackward"}, {"RotateLeftRight", "IK"}},
    {{"TiltLeftRight", "IK"}, {"RotateLeftRight", "ForwardBackward"}},
    {{"RotateLeftRight", "ForwardBackward"}, {"TiltLeftRight", "IK"}},
};

}  // namespace

void OnScreenStick::Awake() {
    m_StartPos = GetTransform().GetPosition();
    movementRange = MovementRange * static_cast<float>(GetApp().GetDevice().ScreenWidth()) / sampleScreenResolution;
    FitToRing();
    switch (GetApp().GetDevice().Language()) {
        case SystemLanguage::Indonesian:
            LangIndex = 2;
            break;
        case SystemLanguage::Portuguese:
            LangIndex = 3;
            break;
        case SystemLanguage::Russian:
            LangIndex = 1;
            break;
        default:
            LangIndex = 0;
            break;
    }
    modeSprites = {&modeSprite1, &modeSprite2, &modeSprite3, &modeSprite4};
}

OnScreenStick::AxisNames OnScreenStick::AxesOf(int mode, JoystickLocation location) {
    const int layout = mode >= 1 && mode <= 4 ? mode : 1;
    return kModes[layout - 1][static_cast<int>(location)];
}

bool OnScreenStick::IsThrottleStick(int m) const {
    const JoystickLocation throttleSide = m % 2 != 0 ? JoystickLocation::Left : JoystickLocation::Right;
    return joystickLocation == throttleSide;
}

void OnScreenStick::ReleaseAxes() {
    // Only this stick's own registrations: after the other stick has switched modes, a name
    // this stick used to hold may already be the other stick's.
    VirtualAxisRegistry& registry = GetApp().GetVirtualAxes();
    for (const auto* axis : {m_HorizontalVirtualAxis.get(), m_VerticalVirtualAxis.get()}) {
        if (axis && registry.Find(axis->Name()) == axis) registry.Unregister(axis->Name());
    }
}

void OnScreenStick::FitToRing() {
    // The ring is laid out again only when the screen changes size.
    const Device& device = GetApp().GetDevice();
    if (device.ScreenWidth() == fittedWidth_ && device.ScreenHeight() == fittedHeight_) return;
    fittedWidth_ = device.ScreenWidth();
    fittedHeight_ = device.ScreenHeight();
    const Transform* parent = GetTransform().GetParent();
    const RectTransform* ring = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (!ring) return;
    const Rect r = ring->GetScreenRect();
    const float ringRadius = 0.5f * std::min(r.width, r.height);
    float knobRadius = 0.0f;
    if (const RectTransform* knob = GetGameObject().GetComponent<RectTransform>()) {
        const Vector2 size = knob->GetSize();
        knobRadius = 0.5f * std::min(size.x, size.y);
    }
    // Scaled with the screen's width alone, a 16:9 screen gave the knob more travel than its
    // ring has room for, and it left the ring and the screen.
    const float travel = ringRadius - knobRadius > 1.0f ? ringRadius - knobRadius : ringRadius;
    if (travel <= 0.0f) return;
    const Vector2 centre = r.Center();
    m_StartPos = {centre.x, centre.y, m_StartPos.z};
    movementRange = travel;
    SetDeflection(deflection_);
}

void OnScreenStick::SetDeflection(Vector2 deflection) {
    const float h = Numeric::Clamp(deflection.x, -1.0f, 1.0f);
    const float v = Numeric::Clamp(deflection.y, -1.0f, 1.0f);
    const Vector3 position{m_StartPos.x + h * movementRange, m_StartPos.y + v * movementRange, m_StartPos.z};
    GetTransform().SetPosition(position);
    UpdateVirtualAxes(position);
}

void OnScreenStick::Update() {
    FitToRing();
    FollowKeys();
}

void OnScreenStick::FollowKeys() {
    const KeyboardStick::Held held = KeyBindings::Held(GetApp().GetInput(), keys_);
    // The throttle of a layout is always a vertical axis.
    const bool throttle = verticalAxisName == "IK";
    // Real time, not game time: under the pause menu the sticks still answer the keys, as they
    // answer a finger.
    const Time& time = GetTime();
    const float dt = std::min(time.UnscaledDeltaTime(), time.MaximumDeltaTime());
    // How long the vertical key pressed now has been held: a new press, or one the other way, is
    // a nudge of the throttle.
    const int vertical = KeyboardStick::Vertical(held);
    if (vertical != verticalKey_) verticalHeldFor_ = 0.0f;
    verticalKey_ = vertical;
    const Vector2 next = KeyboardStick::Step(deflection_, held, verticalHeldFor_, throttle, pointerHeld_, dt);
    if (vertical != 0) verticalHeldFor_ += dt;
    if (next != deflection_) SetDeflection(next);
}

void OnScreenStick::OnDestroy() {
    // The registry outlives the scene; a stick that is gone must not keep its names.
    ReleaseAxes();
}

void OnScreenStick::ChangeMode(int m) {
    mode = m;
    ReleaseAxes();
    keys_ = KeyBindings::KeysOf(GetApp().GetPreferences(), joystickLocation);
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
        deflection_ = {};
        throttleCentered = true;
    }
}

void OnScreenStick::UpdateVirtualAxes(Vector3 position) {
    deflection_ = {(position.x - m_StartPos.x) / movementRange, (position.y - m_StartPos.y) / movementRange};
    if (m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(deflection_.x);
    if (m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(deflection_.y);
}

void OnScreenStick::ResetKnob() {
    GetTransform().SetPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

void OnScreenStick::OnPointerDown(PointerEventData&) {}

void OnScreenStick::OnDrag(PointerEventData& data) {
    pointerHeld_ = true;
    const float dx = Numeric::Clamp(data.position.x - m_StartPos.x, -movementRange, movementRange);
    const float dy = Numeric::Clamp(data.position.y - m_StartPos.y, -movementRange, movementRange);
    const Vector3 position{m_StartPos.x + dx, m_StartPos.y + dy, m_StartPos.z};
    GetTransform().SetPosition(position);
    UpdateVirtualAxes(position);
}

void OnScreenStick::OnPointerUp(PointerEventData&) {
    pointerHeld_ = false;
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
