#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace qd {

// Draws a mesh at its object's pose, one material per sub-mesh.
class MeshRenderer : public Component {
public:
    // A built-in shape ("cube", "sphere", "plane", ...) or a model name.
    std::string mesh;
    std::vector<Material> materials{Material{}};

    // The first material, made when there is none.
    Material& GetMaterial() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

}  // namespace qd
