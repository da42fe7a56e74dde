#include "flight/JoystickThrottleManager.h"

#include "flight/DroneMovementAcro.h"
#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qd {

namespace {

// Sizes in user-interface units both ways: the drawn size is in pixels, and feeding it back
// would grow or shrink the bar by the canvas scale every frame.
Vector2 UnitSize(const Image& bar) {
    if (const auto* rect = bar.GetGameObject().GetComponent<RectTransform>()) return rect->sizeDelta;
    return bar.GetSize();
}

}  // namespace

void JoystickThrottleManager::Start() { pilot = PilotLink::Of(*this); }

void JoystickThrottleManager::Update() {
    if (!dms)
        if (PilotLink* link = pilot.Get(); link && link->PilotDrone())
            dms = link->PilotDrone()->GetComponent<DroneMovementAcro>();
    const DroneMovementAcro* model = dms.Get();
    Image* stick = joystickYAxis.Get();
    if (!model || !stick) return;
    // A stick below centre gives a bar below its base, as the value says.
    const float w = UnitSize(*stick).x;
    stick->SetSize({w, model->Vertical_IK * maxHeight});
    if (Image* motors = motorThrottle.Get()) motors->SetSize({w, model->currentThrottle * maxHeight});
}

}  // namespace qd
