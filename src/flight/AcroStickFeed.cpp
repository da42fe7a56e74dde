#include "flight/AcroStickFeed.h"

#include "flight/DroneCommandInput.h"
#include "flight/DroneMovementAcro.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/input/VirtualAxis.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"

namespace qd {

void AcroStickFeed::Awake() {
    pilot_ = PilotLink::Of(*this);
    settings_.Follow(GetApp().GetPreferences());
    const DroneMovementAcro* m = model.Get();
    if (!m) return;
    axes_[Pitch] = std::make_shared<VirtualAxis>(m->left_analog_y, true);
    axes_[Roll] = std::make_shared<VirtualAxis>(m->left_analog_x, true);
    axes_[Throttle] = std::make_shared<VirtualAxis>(m->right_analog_y, true);
    axes_[Yaw] = std::make_shared<VirtualAxis>(m->right_analog_x, true);
    for (const auto& axis : axes_) GetApp().GetVirtualAxes().Register(axis);
}

void AcroStickFeed::OnDestroy() {
    // The registry outlives the scene: names this drone held are free for the next one.
    VirtualAxisRegistry& registry = GetApp().GetVirtualAxes();
    for (const auto& axis : axes_) {
        if (axis && registry.Find(axis->Name()) == axis.get()) registry.Unregister(axis->Name());
    }
}

void AcroStickFeed::Write(Axis axis, float value) {
    const std::shared_ptr<VirtualAxis>& a = axes_[axis];
    if (!a) return;
    a->Update(value);
    // The first registration of a name wins; once whoever held it has let go, it is ours.
    VirtualAxisRegistry& registry = GetApp().GetVirtualAxes();
    if (registry.Find(a->Name()) != a.get()) registry.Register(a);
}

float AcroStickFeed::StickThrottle(float z) const {
    if (settings_.Get().fullRangeThrottle) return (z + 1.0f) * 0.5f;
    return z > 0.0f ? z : 0.0f;
}

void AcroStickFeed::ShowThrottlePrompt(const PilotLink& link, bool shown) {
    // Only the prompt this feed put up is taken down: while the scene controller holds the
    // drone back, the prompt is its own.
    if (shown == promptShown_) return;
    promptShown_ = shown;
    if (GameObject* prompt = link.Screens().zeroThrottle.Get()) prompt->SetActive(shown);
}

void AcroStickFeed::Update() {
    PilotLink* link = pilot_.Get();
    const DroneMovementAcro* m = model.Get();
    DroneCommandInput* input = link ? link->CommandInput() : nullptr;
    // The command input's vector: pitch, roll, throttle, yaw, each -1 to 1.
    const Vector4 sticks = input ? input->GetData() : Vector4{0.0f, 0.0f, -1.0f, 0.0f};

    const bool running = m && m->IsEnabled();
    const float throttle = Numeric::Clamp01(StickThrottle(sticks.z));
    const bool allowed = running && link && link->MayFly();
    if (!allowed)
        armed_ = false;
    else if (!armed_ && throttle <= armingThrottle)
        armed_ = true;
    if (link) ShowThrottlePrompt(*link, allowed && !armed_);

    if (!armed_) {
        for (Axis a : {Pitch, Roll, Throttle, Yaw}) Write(a, 0.0f);
        return;
    }
    // The pilot's rates shape pitch, roll and yaw themselves; the throttle keeps its curve.
    const Vector4 turns = m->FliesPilotRates() && input ? input->GetRawSticks() : sticks;
    Write(Pitch, turns.x);
    Write(Roll, turns.y);
    Write(Throttle, throttle);
    Write(Yaw, turns.w);
}

}  // namespace qd
