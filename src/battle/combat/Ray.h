#pragma once

#include "platform/math/Vector3.h"

namespace qd {

// A half line: where it starts and the unit direction it goes in.
struct Ray {
    Vector3 origin;
    Vector3 direction;
};

}  // namespace qd
