#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

// Shows guide pages on request.
class GuidePages : public Component {
public:
    std::vector<Ref<GameObject>> Guides;

    void EnableGuide(int index);
};

}  // namespace qd
