#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

// Scene-authored objects may be left out of a scene; showing or asking after a missing one does
// nothing and reads as hidden.
inline void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

// Active together with all its parents.
inline bool Shown(const Ref<GameObject>& object) {
    const GameObject* o = object.Get();
    return o && o->IsActiveInHierarchy();
}

}  // namespace qd
