#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace qd {

// Something drawn in an element's rect. With raycastTarget it also catches pointers, which is
// what makes an element hittable at all.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

}  // namespace qd
