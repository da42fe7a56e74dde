#pragma once

#include <optional>
#include <string_view>

#include "platform/render/Mesh.h"

namespace qd {

// The richer look of the models the window draws above its lowest quality: the same names,
// each within the same box and about the same origin as its plain model, so that nothing a
// collider, a camera or a pad was fitted to moves. Nothing for a name that only has a plain
// model.
class DetailedModels {
public:
    static std::optional<Mesh> Build(std::string_view name);
};

}  // namespace qd
