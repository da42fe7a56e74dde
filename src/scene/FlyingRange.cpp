/*
 * Measures each frame how far the pilot's drone is from the map's centre, shows a five-second
 * countdown while it is outside, and crashes it once that has run out.
 */
#include "scene/FlyingRange.h"

#include <cstdio>
#include <string>

#include "platform/core/App.h"
#include "platform/ui/Text.h"
#include "scene/CrashDetector.h"

namespace qd {

namespace {

void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->SetText(text);
}

}  // namespace

GameObject* FlyingRange::Drone() const {
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    const PilotLink* pilot = pilot_.Get();
    return pilot ? pilot->PilotDrone() : nullptr;
}

void FlyingRange::Update() {
    GameObject* drone = Drone();
    if (!drone || CheckIfInRange()) {
        SetLabel(getBackInRangeText, "");
        // A single frame back in range refills the full five seconds.
        getBackInRangeCounter = 5.0f;
        return;
    }
    if (getBackInRangeCounter > 0.0f) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Get back in range! %.1fs.", getBackInRangeCounter);
        SetLabel(getBackInRangeText, buffer);
        getBackInRangeCounter -= GetTime().DeltaTime();
    } else {
        SetLabel(getBackInRangeText, "");
        // The counter stays spent out here, so this is called each frame until the drone is back
        // in range or gone.
        if (auto* crash = drone->GetComponent<CrashDetector>()) crash->Crashed();
    }
}

// Without a drone or a centre nothing counts as out. Height counts too, and the limit itself is
// out: with a range of 200, offsets of 120 and 160 give 40000, which is not below 200 * 200.
bool FlyingRange::CheckIfInRange() const {
    const GameObject* drone = Drone();
    const GameObject* centre = CenterOfTheMap.Get();
    if (!drone || !centre) return true;
    const float d2 = (drone->GetTransform().GetPosition() - centre->GetTransform().GetPosition()).SqrMagnitude();
    return d2 < rangeDistance * rangeDistance;
}

}  // namespace qd
