/*
 * The point is ignored: only the object's active state in the hierarchy decides.
 */
#include "ui/IgnoreUiRaycastWhenInactive.h"

#include "platform/core/GameObject.h"

namespace qd {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vector2) const {
    return GetGameObject().IsActiveInHierarchy();
}

}  // namespace qd
