#include "battle/LaunchPadColor.h"

#include "platform/render/MeshRenderer.h"

namespace qd {

void LaunchPadColor::UpdateColor(DroneNetwork::Team t) {
    MeshRenderer* line = Line.Get();
    if (!line) return;
    while (line->materials.size() < 2) line->materials.emplace_back();
    line->materials[1].color = t == team ? Color{0.0f, 0.0f, 1.0f, 1.0f} : Color{1.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace qd
