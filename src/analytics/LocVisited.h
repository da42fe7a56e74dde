#pragma once

#include "platform/core/Component.h"

namespace qd {

// Reports every visit to a location, and the number of different locations visited when this
// one is new.
class LocVisited : public Component {
public:
    void Start() override;
};

}  // namespace qd
