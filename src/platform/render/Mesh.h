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

// Triangles on the CPU side, in their object's frame: a generated model, or geometry built from
// data (a map's ground and water). Plain data, so headless scenes keep it as it is; a renderer
// uploads it the first time it draws it.
struct Mesh {
    // A run of indices a camera may leave out on its own (a square of terrain), with the sphere
    // that holds it.
    struct Part {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        Vector3 centre;
        float radius = 0.0f;
    };

    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Empty for a mesh that is seen or left out as a whole.
    std::vector<Part> parts;
    Vector3 boundsCentre;
    float boundsRadius = 0.0f;
};

}  // namespace qd
