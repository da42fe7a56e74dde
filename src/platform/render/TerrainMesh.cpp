/*
 * Turns a height grid into a coloured ground mesh with an apron around it. Build first lays one
 * vertex per sample, row by row, so that cells and apron can find any of them by grid position. It
 * then writes the indices chunk by chunk, each chunk a Part with its own sphere, and adds the
 * apron as the last Part. Everything is laid out from a local origin and moved to `corner` at the
 * end. Colours come from a hash of the grid position, so the same heights give the same ground.
 */
#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>

namespace qd {

namespace {

// Unsigned arithmetic wraps by definition, so the overflow here is harmless. The low 16 bits are
// scaled to 0 to 1, both ends included.
float Hash(int x, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise over cells of `kCell` grid points, for patches of lighter and darker grass.
// The cell size is fixed where it is used, so the divisions by it need no divide instruction:
// a map's ground has some sixteen thousand corners, three patch values each.
template <int kCell>
float Patches(int x, int z) {
    // Needs x and z of 0 or more, as negative remainders would break the fractions. With cells of
    // 7, x = 10 falls in cell 1 at 3/7, which the smoothing turns into a blend of about 0.39.
    const int cx = x / kCell, cz = z / kCell;
    const float fx = static_cast<float>(x % kCell) / static_cast<float>(kCell);
    const float fz = static_cast<float>(z % kCell) / static_cast<float>(kCell);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sz = fz * fz * (3.0f - 2.0f * fz);
    const float a = Hash(cx, cz), b = Hash(cx + 1, cz), c = Hash(cx, cz + 1), d = Hash(cx + 1, cz + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Needs e0 below e1, as equal edges would divide by zero. From 0.55 to 0.85, an x of 0.7 gives
// 0.5.
float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Mesh TerrainMesh::Build(int countX, int countZ, float sizeX, float sizeZ, const std::vector<float>& heights,
                        Vector3 corner) {
    Mesh mesh;
    const int nx = countX, nz = countZ;
    // Returns before the spacing below divides by nx - 1 and nz - 1, and before any height is
    // read.
    if (nx < 2 || nz < 2 || heights.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz)) return mesh;
    std::vector<Mesh::Part>& chunks = mesh.parts;
    const float dx = sizeX / static_cast<float>(nx - 1);
    const float dz = sizeZ / static_cast<float>(nz - 1);
    // Clamping lets the slopes ask for neighbours beyond the border, which read as the border
    // sample.
    const auto h = [&](int x, int z) {
        x = std::clamp(x, 0, nx - 1);
        z = std::clamp(z, 0, nz - 1);
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x)];
    };
    const auto [lowIt, highIt] = std::minmax_element(heights.begin(), heights.end());
    // The floor of 0.5 avoids dividing by zero on flat ground and keeps tiny bumps from colouring
    // like hills: 0.2 of relief reaches only 0.4 of the height scale.
    const float low = *lowIt, span = std::max(*highIt - *lowIt, 0.5f);

    // Room for the apron too: 2(nx + nz) - 4 rim samples with 7 rings each stay below 14(nx + nz).
    // The apron loop holds a reference to a vertex while it appends, so the storage must not move
    // then; raise this along with the number of rings.
    mesh.vertices.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz) +
                          14u * static_cast<std::size_t>(nx + nz));
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            const float y = h(x, z);
            // Leans away from the rise: with dx = 1, a left height of 2 and a right one of 4 give
            // x = -1 against y = 1, a 45 degree slope.
            const Vector3 n =
                Vector3{(h(x - 1, z) - h(x + 1, z)) / (2.0f * dx), 1.0f, (h(x, z - 1) - h(x, z + 1)) / (2.0f * dz)}
                    .Normalized();
            // Grass that dries out up the hills, turns to earth on steep sides and varies in
            // patches, as a multiplier of the map's grass colour.
            const float slope = 1.0f - n.y;
            const float high = (y - low) / span;
            Vector3 c = Vector3::One() *
                        (0.78f + 0.22f * Patches<7>(x, z) + 0.12f * Patches<2>(x + 500, z) + 0.08f * Hash(x, z));
            // Height gives up to 0.6 and patches up to 0.5, so the sum can pass 1 and is clamped.
            const float dry =
                std::clamp(0.6f * high + SmoothStep(0.55f, 0.85f, Patches<11>(x + 1000, z + 1000)) * 0.5f, 0.0f, 1.0f);
            c = Mix(c, Vector3::Scale(c, {1.18f, 1.08f, 0.7f}), dry);
            // Mixed in last, so earth covers dry grass on steep ground. It starts at about 16
            // degrees and is complete at about 46.
            c = Mix(c, {0.95f, 0.8f, 0.62f}, SmoothStep(0.04f, 0.3f, slope));
            mesh.vertices.push_back({static_cast<float>(x) * dx, y, static_cast<float>(z) * dz, n.x, n.y, n.z, c.x, c.y,
                                     c.z, 0.0f, n.x, n.y, n.z});
        }
    }
    const auto index = [&](int x, int z) { return static_cast<std::uint32_t>(z * nx + x); };
    for (int cz = 0; cz < nz - 1; cz += kChunkCells) {
        for (int cx = 0; cx < nx - 1; cx += kChunkCells) {
            Mesh::Part chunk;
            chunk.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
            // The last chunk takes what is left: 40 samples make 39 cells, in chunks of 16, 16 and
            // 7.
            const int x1 = std::min(cx + kChunkCells, nx - 1), z1 = std::min(cz + kChunkCells, nz - 1);
            float lo = h(cx, cz), hi = lo;
            for (int z = cz; z < z1; ++z) {
                for (int x = cx; x < x1; ++x) {
                    // Split from (x + 1, z) to (x, z + 1), wound to face up.
                    mesh.indices.insert(mesh.indices.end(), {index(x, z), index(x, z + 1), index(x + 1, z),
                                                             index(x + 1, z), index(x, z + 1), index(x + 1, z + 1)});
                }
            }
            // Runs up to and including x1 and z1, unlike the cell loop, because the last cells use
            // those corners and the sphere must hold them.
            for (int z = cz; z <= z1; ++z)
                for (int x = cx; x <= x1; ++x) {
                    lo = std::min(lo, h(x, z));
                    hi = std::max(hi, h(x, z));
                }
            chunk.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - chunk.firstIndex;
            const Vector3 a{static_cast<float>(cx) * dx, lo, static_cast<float>(cz) * dz};
            const Vector3 b{static_cast<float>(x1) * dx, hi, static_cast<float>(z1) * dz};
            chunk.centre = (a + b) * 0.5f;
            chunk.radius = (b - a).Magnitude() * 0.5f;
            chunks.push_back(chunk);
        }
    }

    // The apron: every edge sample joined to a copy pushed far outwards at the same height.
    const float reach = std::max(1500.0f, std::max(sizeX, sizeZ) * 2.0f);
    std::vector<std::pair<int, int>> rim;
    // Walks the border once, each side leaving its last corner to the next, so no sample appears
    // twice. The direction matters: walked the other way, the apron's triangles would face down.
    for (int x = 0; x < nx - 1; ++x) rim.emplace_back(x, 0);
    for (int z = 0; z < nz - 1; ++z) rim.emplace_back(nx - 1, z);
    for (int x = nx - 1; x > 0; --x) rim.emplace_back(x, nz - 1);
    for (int z = nz - 1; z > 0; --z) rim.emplace_back(0, z);
    Mesh::Part apron;
    apron.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
    // Rings closer together near the edge: fog is worked out per corner, and long triangles
    // would smear it.
    constexpr float kRings[] = {0.0f, 0.02f, 0.05f, 0.1f, 0.2f, 0.4f, 1.0f};
    constexpr std::uint32_t kRingCount = sizeof kRings / sizeof kRings[0];
    for (const auto& [x, z] : rim) {
        // Corner samples move along both axes, which fills the apron's corners; the others move
        // straight out.
        const float ox = x == 0 ? -reach : (x == nx - 1 ? reach : 0.0f);
        const float oz = z == 0 ? -reach : (z == nz - 1 ? reach : 0.0f);
        const MeshVertex& edge = mesh.vertices[index(x, z)];
        const float shade = 0.86f + 0.2f * Patches<6>(x, z);
        // The first ring, at 0, repeats the edge position, so the apron has its own shade and
        // upright normal without altering the ground's vertices.
        for (const float t : kRings)
            mesh.vertices.push_back(
                {edge.px + ox * t, edge.py, edge.pz + oz * t, 0, 1, 0, shade, shade, shade, 0.0f, 0, 1, 0});
    }
    const std::uint32_t count = static_cast<std::uint32_t>(rim.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        // Vertex k of rim sample i is at base + 7i + k. The modulo joins the last sample to the
        // first and closes the apron.
        const std::uint32_t a = base + kRingCount * i, b = base + kRingCount * ((i + 1) % count);
        for (std::uint32_t k = 0; k + 1 < kRingCount; ++k)
            mesh.indices.insert(mesh.indices.end(),
                                {a + k, b + k, a + k + 1, b + k, b + k + 1, a + k + 1});  // facing up
    }
    apron.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - apron.firstIndex;
    apron.centre = {sizeX * 0.5f, low, sizeZ * 0.5f};
    // Covers the farthest corner: a 1000 by 1000 map has a reach of 2000, its corner lies about
    // 3536 from the centre, and the radius is 4000.
    apron.radius = reach * 1.5f + std::max(sizeX, sizeZ);
    chunks.push_back(apron);

    mesh.boundsCentre = {sizeX * 0.5f, low + span * 0.5f, sizeZ * 0.5f};
    mesh.boundsRadius = apron.radius;

    // A shift leaves normals and radii as they are, so only vertices and centres move.
    if (corner != Vector3::Zero()) {
        for (MeshVertex& v : mesh.vertices) {
            v.px += corner.x;
            v.py += corner.y;
            v.pz += corner.z;
        }
        for (Mesh::Part& part : chunks) part.centre += corner;
        mesh.boundsCentre += corner;
    }
    return mesh;
}

}  // namespace qd
