/*
 * Each frame, reads one body's velocity and writes its magnitude and its vertical part to
 * whichever texts are set. The body is the assigned one or, failing that, the one found through
 * the pilot link.
 */
#include "flight/SpeedManager.h"

#include "flight/DroneFlightModel.h"
#include "flight/FlightUnits.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace qd {

void SpeedManager::LateUpdate() {
    Rigidbody* body = trackingObject.Get();
    // The body found here stays local and is never stored in trackingObject, so the next frame
    // asks again and picks up a newly made drone.
    if (!body) {
        // The player's drone is made after the screen, and again for every battle.
        if (!pilot_) pilot_ = PilotLink::Of(*this);
        if (PilotLink* link = pilot_.Get()) {
            if (GameObject* drone = link->PilotDrone()) {
                auto* model = drone->GetComponent<DroneFlightModel>();
                // A flight model's own answer is final: if its Body() is null, the object's
                // Rigidbody is not tried.
                body = model ? model->Body() : drone->GetComponent<Rigidbody>();
            }
        }
    }
    // With no body the texts keep their last figures.
    if (!body) return;
    const Vector3 v = body->GetVelocity();
    // Read every frame, so a change of units shows without a restart.
    const FlightUnits::System units = FlightUnits::Chosen(GetApp().GetPreferences());
    if (Text* caption = unitCaption.Get()) caption->SetText(FlightUnits::SpeedUnit(units));
    if (Text* total = droneVelocity.Get())
        total->SetText(DecimalText::Format(FlightUnits::Speed(v.Magnitude(), units), 2));
    if (Text* vertical = droneYVelocity.Get()) {
        vertical->SetText(DecimalText::Format(FlightUnits::Speed(v.y, units), 2));
        // The raw velocity is tested, not the rounded text; exactly zero takes the negative
        // colour.
        vertical->color = v.y > 0.0f ? positiveNumberColor : negativeNumberColor;
    }
}

}  // namespace qd
