#pragma once

#include <optional>

#include "battle/DroneNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace qd {

class MeshRenderer;

// A launch pad's team lining (the second material of its renderer): blue for the local
// player's team, red for the other, from the end of a battle's countdown to the battle's end.
class LaunchPadColor : public Component {
public:
    Ref<MeshRenderer> Line;
    DroneNetwork::Team team = DroneNetwork::Team::A;

    void UpdateColor(DroneNetwork::Team t);
    // The map's own lining again, as free flight shows it.
    void RestoreColor();

private:
    std::optional<Color> mapColour_;
};

}  // namespace qd
