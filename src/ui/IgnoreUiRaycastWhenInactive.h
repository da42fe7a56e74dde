#pragma once

#include "platform/core/Component.h"
#include "platform/ui/IRaycastFilter.h"

namespace qd {

// Lets touches through an on-screen element unless it is shown with all its parents.
class IgnoreUiRaycastWhenInactive : public Component, public IRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;
};

}  // namespace qd
