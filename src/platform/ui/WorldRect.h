#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace qd {

// Where an element of a WorldCanvas draws its Image or Text: a rectangle of `size` units in its
// object's own x-y plane, `pivot` (0..1 of the size) at the object's origin. The object's
// scale turns units into metres, so a bar whose x scale is a half is drawn half as wide, from
// its pivot; a Text's font size is in the same units.
class WorldRect : public Component {
public:
    Vector2 size{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    // A point of the rectangle in world space: (0, 0) its lower left corner, (1, 1) its upper
    // right one.
    Vector3 WorldPoint(float u, float v) const {
        return GetTransform().TransformPoint({(u - pivot.x) * size.x, (v - pivot.y) * size.y, 0.0f});
    }
};

}  // namespace qd
