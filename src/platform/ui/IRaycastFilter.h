#pragma once

#include "platform/math/Vector2.h"

namespace qd {

// Narrows an element's hit area within its rect (a round button, a transparent corner).
// A component implementing it on the hit element that returns false lets the pointer through
// to whatever lies below.
class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

}  // namespace qd
