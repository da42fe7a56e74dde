#pragma once

#include <string>

#include "platform/math/Color.h"

namespace qd {

class Material {
public:
    // Lit: an opaque surface in the sun. Water: a surface that mirrors the sky and lets what lies
    // below show through, as opaque as its colour's alpha says. Translucent: lit as a surface
    // is, but only as opaque as its colour's alpha says (a ghost, a spinning propeller's disc);
    // drawn after everything opaque, farthest first, and hiding nothing behind it.
    enum class Shading { Lit, Water, Translucent };

    Color color = Color::White();
    std::string name;
    Shading shading = Shading::Lit;

    bool operator==(const Material&) const = default;
};

}  // namespace qd
