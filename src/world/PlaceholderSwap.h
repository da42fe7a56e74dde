#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

// Replaces placeholders on a map: for each child of `source`, a copy of `change[0]`, `[1]` or
// `[2]` for each of the digits 1, 2 and 3 in its name, at the child's pose under `newParent`;
// the last copy made for a child takes its scale. The placeholders stay where they are; a
// child with none of the digits gets nothing.
class PlaceholderSwap : public Component {
public:
    Ref<GameObject> source;
    std::array<std::string, 3> change;  // template names for kinds 1, 2 and 3
    Ref<GameObject> newParent;

    void Start() override;
};

}  // namespace qd
