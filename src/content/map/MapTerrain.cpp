/*
 * Keeps a map's heights in one record shared by copies: a given grid is stored at once, a
 * generator waits for the first height query, which runs it through Grid() under the once flag.
 */
#include "content/map/MapTerrain.h"

#include <cmath>
#include <utility>

namespace qd {

MapTerrain::MapTerrain(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights)
    : countX_(countX), countZ_(countZ), sizeX_(sizeX), sizeZ_(sizeZ) {
    made_->grid = TerrainGrid(countX, countZ, sizeX, sizeZ, std::move(heights));
    // Spends the flag now, so Grid() takes its passive path and leaves the stored heights alone.
    std::call_once(made_->once, [] {});
}

MapTerrain::MapTerrain(int countX, int countZ, float sizeX, float sizeZ, Generator generate)
    : countX_(countX), countZ_(countZ), sizeX_(sizeX), sizeZ_(sizeZ) {
    made_->generate = std::move(generate);
}

const TerrainGrid& MapTerrain::Grid() const {
    Made& made = *made_;
    // If the generator throws, the flag stays unset and the next query tries again.
    std::call_once(made.once, [&] {
        if (made.generate) made.grid = TerrainGrid(countX_, countZ_, sizeX_, sizeZ_, made.generate());
        made.generate = nullptr;
    });
    return made.grid;
}

bool MapTerrain::Contains(float worldX, float worldZ) const {
    return std::abs(worldX) <= SizeX() * 0.5f && std::abs(worldZ) <= SizeZ() * 0.5f;
}

float MapTerrain::HeightAt(float worldX, float worldZ) const {
    // The same offset from the corner as the collider's, which sits at Corner().
    return Grid().HeightAt(worldX + SizeX() * 0.5f, worldZ + SizeZ() * 0.5f);
}

}  // namespace qd
