/*
 * Each frame a ray from the head decides whether buttonFill grows or drops to zero, and both rings
 * then copy it. The frame that fills it starts the delayed load, which looking away no longer
 * stops.
 */
#include "vr/VRSelectScript.h"

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"

namespace qd {

void VRSelectScript::Update() {
    const Transform& head = GetTransform();
    const bool onButton = GetScene().GetPhysics().Raycast(head.GetPosition(), head.GetForward(), hit, 100.0f) &&
                          hit.collider && hit.collider->GetGameObject().CompareTag(kButtonTag);
    if (!onButton) {
        buttonFill = 0.0f;
    } else if (buttonFill < 1.0f) {
        // Half a unit per second: a frame of 0.02 s adds 0.01, so 100 such frames fill the ring.
        buttonFill += GetTime().DeltaTime() * 0.5f;
        if (buttonFill >= 1.0f) StartSequence(LoadLevel(std::string(kVrScene)));
    } else {
        // Full on the frame before: the load is on its way, the ring starts over.
        buttonFill = 0.0f;
    }
    if (Image* ring = circleLoad_left.Get()) ring->fillAmount = buttonFill;
    if (Image* ring = circleLoad_right.Get()) ring->fillAmount = buttonFill;
}

// The name is taken by value so that the sequence owns it across the wait; a reference to the
// caller's temporary would dangle.
Sequence VRSelectScript::LoadLevel(std::string levelName) {
    co_await WaitForSeconds{2.0f};
    GetApp().LoadScene(levelName);
}

}  // namespace qd
