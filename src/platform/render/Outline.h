#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace qd {

// A coloured outline around its object's meshes. Refresh asks the drawer to rebuild it after
// the meshes below changed.
class Outline : public Component {
public:
    Color outlineColor = Color::White();
    float outlineWidth = 2.0f;

    void Refresh() { ++refreshCount_; }
    int RefreshCount() const { return refreshCount_; }

private:
    int refreshCount_ = 0;
};

}  // namespace qd
