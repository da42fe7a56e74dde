#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

// Draws the line renderer on its object through a set of markers, a metre above each (the
// racing line between gates, say). Markers that are gone are left out.
class MarkerLine : public Component {
public:
    std::vector<Ref<GameObject>> Dots;
    std::vector<Vector3> pos;  // rebuilt every frame, its storage kept

    void Update() override;
};

}  // namespace qd
