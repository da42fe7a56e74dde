#pragma once

#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class GameObject;
class RaceFlow;
class ReplayPlayer;
class RuntimeStrings;

// A race's order line and results in a replay, on the race's own board and results panel, as
// they were shown when it was flown. The panel is only looked at: its "Play again" would join a
// room, and stays hidden.
class RaceReplayBoard : public Component {
public:
    // Set when the scene is built.
    Ref<ReplayPlayer> player;
    Ref<RaceFlow> race;
    Ref<RuntimeStrings> strings;
    Ref<GameObject> playAgain;

    void Update() override;

private:
    std::size_t eventsShown_ = static_cast<std::size_t>(-1);
};

}  // namespace qd
