#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace qd {

// One corner of a drawn triangle. `material` picks which of the renderer's material colours
// tints `colour` (0 or 1); kFixedColour leaves the authored colour as it is, for the parts of a
// model that keep their look whatever the map says (a tree's trunk, a building's roof).
struct MeshVertex {
    static constexpr float kFixedColour = 2.0f;

    float px, py, pz;
    float nx, ny, nz;
    float r, g, b, material;
    // Averaged over every corner at the same place, so that the outline hull pushed out along
    // it stays closed at hard edges.
    float ox, oy, oz;
};

// A model on the CPU side, ready to be uploaded once. The bounding sphere is in model space.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vector3 boundsCentre;
    float boundsRadius = 0.0f;
};

}  // namespace qd
