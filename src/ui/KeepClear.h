#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace qd {

// An element that slides sideways out from under others where a screen's shape brings them
// together (a wide, short window lowers a column of buttons onto a stick's caption), and back to
// its own place where there is room.
class KeepClear : public Component {
public:
    std::vector<Ref<GameObject>> avoid;  // shown ones only
    float towardsX = -1.0f;              // the way it gives way: -1 left, +1 right
    float margin = 8.0f;                 // canvas units

    void LateUpdate() override;

private:
    bool placed_ = false;
    Vector2 own_;  // where it was put
};

}  // namespace qd
