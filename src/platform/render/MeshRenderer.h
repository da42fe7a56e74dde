#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

namespace qd {

// Draws a mesh at its object's pose, one material per sub-mesh.
class MeshRenderer : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::MeshRenderer;
    MeshRenderer() : RenderComponent(kRenderListKind) {}

    // A built-in shape ("cube", "sphere", "plane", ...) or a model name.
    std::string mesh;
    // Geometry built from data (a map's ground, its water), drawn in place of a named model:
    // `mesh` then only names it. Shared, so that it is uploaded once however many renderers show
    // it, and never changed: a renderer given a new one shows the new one from the next frame.
    std::shared_ptr<const Mesh> renderMesh;
    std::vector<Material> materials{Material{}};

    // The first material, made when there is none.
    Material& GetMaterial() {
        if (materials.empty()) materials.emplace_back();
        return materials.front();
    }
};

}  // namespace qd
