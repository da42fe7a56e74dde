#pragma once

#include <optional>

#include "platform/core/Ref.h"

namespace qd {

class App;
class BattleJoining;
class BotCrew;
class Preferences;

// Bots for a player alone on the game's own room server: once the player has waited kWait
// seconds of the service clock alone in the search, as many bots as the room has places left
// join it, each a headless game of its own beside the player's with its own room client on the
// same server, so that one person on one machine reaches a battle with the join button alone.
// They fly that one battle and go; if the player leaves the search first, they go at once.
// On another server people come, so no bot is called there; the player's "ToggleBotsFillRoom"
// at -1 lets only people in.
class RoomFiller {
public:
    static constexpr double kWait = 5.0;

    explicit RoomFiller(BattleJoining& joining) : joining_(joining) {}

    // Each step of the search, with `players` in the room.
    void Watch(int players);

    static bool On(const Preferences& prefs);
    // The bots kept in `app`, flown after each of its frames.
    static BotCrew& CrewOf(App& app);

private:
    void CallBots(int count);

    Ref<BattleJoining> joining_;
    std::optional<double> aloneSince_;
    bool called_ = false;
};

}  // namespace qd
