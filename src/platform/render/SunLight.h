#pragma once

#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace qd {

// The sun of a map as the lit levels of the window draw it: the direction towards it and the
// colour of its light, kept beside the renderer so that the maps' files stay as they are.
struct SunLight {
    Vector3 towards;  // unit length, pointing at the sun
    Color colour;     // linear, 1 about a clear noon

    // A scene's sun by its name; any other (the menu, a map added later) has the default one.
    static SunLight ForScene(std::string_view name);
    static SunLight Default();
};

}  // namespace qd
