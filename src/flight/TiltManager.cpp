/*
 * Start looks the pilot link up once, and LateUpdate then reads the drone's angles through it into
 * the texts and pictures that are set. If Start found no link, nothing here looks again.
 */
#include "flight/TiltManager.h"

#include "pilot/PilotLink.h"
#include "platform/core/DecimalText.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

void TiltManager::Start() { pilot = PilotLink::Of(*this); }

void TiltManager::LateUpdate() {
    PilotLink* link = pilot.Get();
    GameObject* drone = link ? link->PilotDrone() : nullptr;
    // Between two drones the last reading stays on show.
    if (!drone) return;
    // As the engine reports them, each in [0, 360): a nose-up tilt of 10 reads 350.
    const Vector3 e = drone->GetTransform().GetEulerAngles();
    if (Text* t = frontTilt.Get()) t->SetText(DecimalText::Format(e.x, 0));
    if (Text* t = sideTilt.Get()) t->SetText(DecimalText::Format(e.z, 0));
    // Pitch is drawn as a turn about z, with its sign reversed: a reading of 350 gives -350, the
    // same as a turn of +10.
    if (Image* i = frontTilt_visual.Get()) i->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, -e.x));
    if (Image* i = sideTilt_visual.Get()) i->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, e.z));
}

}  // namespace qd
