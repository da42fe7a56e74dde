/*
 * Switches a gate between lit and dark and passes trigger entries on to the course. SetLit enables
 * the collider, whose trigger event then reaches the course through OnTriggerEnter and GetCourse.
 */
#include "platform/services/RaceGate.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"

namespace qd {

void RaceGate::Awake() { FindParts(); }

// Safe to repeat: only unset references are looked up, so parts assigned beforehand stay. The
// first trigger collider wins; solid ones are passed over.
void RaceGate::FindParts() {
    GameObject& self = GetGameObject();
    if (!opening) {
        for (Collider* c : self.GetComponents<Collider>()) {
            if (c->GetIsTrigger()) {
                opening = c;
                break;
            }
        }
    }
    if (!look) look = self.GetComponent<MeshRenderer>();
}

void RaceGate::SetLit(bool lit) {
    // The course may light its gates before they have woken up.
    FindParts();
    lit_ = lit;
    if (Collider* c = opening.Get()) c->SetEnabled(lit);
    if (MeshRenderer* r = look.Get()) r->GetMaterial().color = lit ? litColour : darkColour;
}

void RaceGate::OnTriggerEnter(Collider& other) {
    if (!lit_) return;
    if (RaceCourse* course = GetCourse()) course->GateEntered(*this, other);
}

// Looks at the direct parent only, not further up.
RaceCourse* RaceGate::GetCourse() const {
    Transform* parent = GetTransform().GetParent();
    return parent ? parent->GetGameObject().GetComponent<RaceCourse>() : nullptr;
}

}  // namespace qd
