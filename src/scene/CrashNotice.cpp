#include "scene/CrashNotice.h"

#include <cmath>
#include <string>

#include "flight/FlightLabels.h"
#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "scene/CrashCountdown.h"
#include "scene/FlyingRange.h"

namespace qd {

namespace {

// The view stays this far above the ground under it, so that it never looks out of a slope.
constexpr float kViewClearance = 1.0f;

}  // namespace

bool CrashNotice::CrashRuns() const {
    const CrashCountdown* c = countdown.Get();
    return c && c->CrashCountdownRunning();
}

PilotLink* CrashNotice::Pilot() {
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    return pilot_.Get();
}

void CrashNotice::Update() {
    const RuntimeStrings* table = strings.Get();
    auto translation = [table](Str entry) {
        return table ? table->RequestTranslation(static_cast<int>(entry)) : std::string();
    };
    std::string text;
    PilotLink* pilot = Pilot();
    GameObject* drone = pilot ? pilot->PilotDrone() : nullptr;
    if (CrashRuns()) {
        // Whole seconds, counted down to 1: a tenth-second figure would flicker past unread.
        const auto left = static_cast<int>(std::ceil(countdown->CrashResetTime - 1e-4f));
        text = translation(Str::Respawning) + " " + std::to_string(left < 1 ? 1 : left);
        // The flight model that wrote the instruments is switched off with the crash.
        if (drone) {
            const auto* body = drone->GetComponent<Rigidbody>();
            if (const auto* any = drone->GetComponent<Component>(); any && body)
                FlightLabels::Refresh(*any, pilot->Screens(), body->GetVelocity().Magnitude());
        }
    } else if (const FlyingRange* r = range.Get(); r && drone && !r->CheckIfInRange()) {
        text = translation(Str::OutOfRangeHint);
    }
    if (Text* t = notice.Get()) {
        if (t->GetText() != text) t->SetText(text);
    }
}

void CrashNotice::LateUpdate() {
    PilotLink* pilot = Pilot();
    GameObject* drone = pilot ? pilot->PilotDrone() : nullptr;
    if (CrashRuns() && drone) {
        HoldView(*drone);
    } else {
        ReleaseView();
    }
}

void CrashNotice::HoldView(GameObject& drone) {
    Transform& wreck = drone.GetTransform();
    if (!heldCamera_) {
        Camera* camera = Camera::Main(GetScene());
        // A camera of its own (the stand, the chase) already shows the wreck from outside.
        if (!camera || !camera->GetTransform().IsChildOf(wreck)) return;
        heldCamera_ = *camera;
        heldLocalPosition_ = camera->GetTransform().GetLocalPosition();
        heldLocalRotation_ = camera->GetTransform().GetLocalRotation();
        // The way it was flying when it crashed; the tumble after that turns the view no more.
        Vector3 heading = wreck.GetForward();
        heading.y = 0.0f;
        heading_ = heading.SqrMagnitude() > 1e-6f ? heading.Normalized() : Vector3::Forward();
    }
    Camera* camera = heldCamera_.Get();
    if (!camera) return;
    // Following the wreck down from behind and a little above, as a chase camera would.
    Vector3 at = wreck.GetPosition() - heading_ * viewBack + Vector3::Up() * viewUp;
    RaycastHit ground;
    if (GetScene().GetPhysics().Raycast(at + Vector3::Up() * 100.0f, Vector3::Down(), ground, 200.0f) &&
        ground.point.y + kViewClearance > at.y)
        at.y = ground.point.y + kViewClearance;
    const Vector3 look = wreck.GetPosition() - at;
    // World up as the view's up: the horizon stays level whatever the wreck does.
    const Quaternion level =
        look.SqrMagnitude() > 1e-6f ? Quaternion::LookRotation(look, Vector3::Up()) : Quaternion::Identity();
    camera->GetTransform().SetPositionAndRotation(at, level);
}

void CrashNotice::ReleaseView() {
    if (Camera* camera = heldCamera_.Get()) {
        camera->GetTransform().SetLocalPosition(heldLocalPosition_);
        camera->GetTransform().SetLocalRotation(heldLocalRotation_);
    }
    heldCamera_ = {};
}

}  // namespace qd
