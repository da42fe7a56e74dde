#pragma once

#include <string>

#include "platform/math/Color.h"

namespace qd {

class Material {
public:
    Color color = Color::White();
    std::string name;

    bool operator==(const Material&) const = default;
};

}  // namespace qd
