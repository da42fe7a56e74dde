/*
 * Reaches the scene, app and clock through the owning game object, so those getters need an
 * attached component, and pairs OnEnable with OnDisable as the enabled flag changes.
 */
#include "platform/core/Component.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qd {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
Scene& Component::GetScene() const { return gameObject_->GetScene(); }
App& Component::GetApp() const { return gameObject_->GetScene().GetApp(); }
const Time& Component::GetTime() const { return GetApp().GetTime(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && awoken_ && gameObject_->IsActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Comes before the activity check, so a component enabled on an inactive object is still
    // queued for Start.
    if (enabled && gameObject_) GetScene().AwaitStart(*this);
    if (!awoken_ || destroyed_ || !gameObject_->IsActiveInHierarchy()) return;
    if (enabled && !enableCalled_) {
        // Set before the hook runs: if OnEnable disables its own component, the nested call finds
        // the flag set and calls OnDisable, keeping the two paired.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

SequenceHandle Component::StartSequence(Sequence sequence, std::string_view name) {
    return GetScene().GetSequences().Start(*this, std::move(sequence), name);
}

void Component::StopSequence(SequenceHandle handle) { GetScene().GetSequences().Stop(*this, handle); }
void Component::StopSequence(std::string_view name) { GetScene().GetSequences().Stop(*this, name); }
void Component::StopAllSequences() { GetScene().GetSequences().StopAll(*this); }

}  // namespace qd
