#pragma once

#include <optional>
#include <string_view>

#include "platform/render/Mesh.h"

namespace qd {

// The models the game draws by name, generated rather than loaded. Map obstacles are unit
// sized with their origin at the foot and take their size from their object's scale; the pad
// is in metres; the drone's parts are in the drone's model units.
class ProceduralModels {
public:
    // Nothing for a name we have no model of. `detailed` asks for the richer model where there
    // is one (the window above its lowest quality); the plain one is the fallback.
    static std::optional<Mesh> Build(std::string_view name, bool detailed = false);
    // Directions all round, with rings close together near the horizon where the sky's colour
    // changes fastest.
    static Mesh SkyDome();
    // A square of directions about `towards`, `halfAngleDegrees` to each side, its corners'
    // (-1..1) offsets in the normals.
    static Mesh SkyPatch(Vector3 towards, float halfAngleDegrees);
};

}  // namespace qd
