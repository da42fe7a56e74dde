#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class GameObject;

// Keeps one object active while another is: a second way to the same screen (a menu's entry)
// that comes and goes with the first (a button that a battle hides).
class ShownAlike : public Component {
public:
    Ref<GameObject> leader;
    Ref<GameObject> follower;

    void Update() override;
};

}  // namespace qd
