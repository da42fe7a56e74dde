/*
 * Colours the line's second material blue if the pad's team equals the given one, otherwise red.
 */
#include "battle/LaunchPadColor.h"

#include "platform/render/MeshRenderer.h"

namespace qd {

void LaunchPadColor::UpdateColor(DroneNetwork::Team t) {
    MeshRenderer* line = Line.Get();
    if (!line) return;
    while (line->materials.size() < 2) line->materials.emplace_back();
    line->materials[1].color = DroneNetwork::TeamColor(team, t);
}

}  // namespace qd
