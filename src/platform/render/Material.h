#pragma once

#include <string>

#include "platform/math/Color.h"

namespace qd {

class Material {
public:
    // Lit: an opaque surface in the sun. Water: a surface that mirrors the sky and lets what lies
    // below show through, as opaque as its colour's alpha says.
    enum class Shading { Lit, Water };

    Color color = Color::White();
    std::string name;
    Shading shading = Shading::Lit;

    bool operator==(const Material&) const = default;
};

}  // namespace qd
