#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace qd {

class Collider;
class MeshRenderer;
class RaceCourse;

// One gate of a racing course, on a child of the course's object. Its opening is a trigger
// collider on this object; whatever flies into it is reported to the course, which decides
// whether it counts.
class RaceGate : public Component {
public:
    // Found on this object when left unset.
    Ref<Collider> opening;
    Ref<MeshRenderer> look;
    Color litColour{1.0f, 0.55f, 0.05f};
    Color darkColour{0.38f, 0.38f, 0.4f};

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    // Lit: the gate to fly through next, its opening listening. Dark: the opening is off.
    void SetLit(bool lit);
    bool IsLit() const { return lit_; }
    // The course on the parent object, if any.
    RaceCourse* GetCourse() const;

private:
    void FindParts();

    bool lit_ = false;
};

}  // namespace qd
