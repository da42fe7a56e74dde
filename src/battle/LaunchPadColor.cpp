/*
 * Tints the second material of the pad's line by team and later puts its earlier colour back.
 */
#include "battle/LaunchPadColor.h"

#include "platform/render/MeshRenderer.h"

namespace qd {

void LaunchPadColor::UpdateColor(DroneNetwork::Team t) {
    MeshRenderer* line = Line.Get();
    if (!line) return;
    while (line->materials.size() < 2) line->materials.emplace_back();
    // Stored on the first call only, since later the material already holds a team colour.
    if (!mapColour_) mapColour_ = line->materials[1].color;
    line->materials[1].color = DroneNetwork::TeamColor(team, t);
}

void LaunchPadColor::RestoreColor() {
    MeshRenderer* line = Line.Get();
    if (!line || !mapColour_ || line->materials.size() < 2) return;
    line->materials[1].color = *mapColour_;
}

}  // namespace qd
