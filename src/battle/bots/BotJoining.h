#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace qd {

class BattleJoining;
class CourseChoice;
class GameObject;
class Scene;

// A bot's road into battles, the player's own: a race on the map is cancelled, the join button
// pressed, the nickname typed and confirmed (the game then joins a random room or creates one),
// a failed connection tried again; then it waits in the search like anyone. Left alone in a
// room it made (others looking at the same moment made rooms of their own) it leaves after a
// while and looks again. After a battle it presses the button again a few seconds later, unless
// it was brought in for one battle only.
class BotJoining {
public:
    // With `race`, into online races on the map's first course by the race's own button instead.
    BotJoining(std::string nickname, bool again, std::uint64_t seed, bool race = false);

    // Before the app's frame; `now` is the game clock.
    void Step(Scene& scene, double now);

    const std::string& Nickname() const { return nickname_; }
    // Been in a room and left it, and not to join again.
    bool Finished() const { return finished_; }

private:
    std::string nickname_;
    bool again_;
    bool race_;
    Random random_;
    bool wasInRoom_ = false;
    bool finished_ = false;
    double nextPress_ = 0.0;
    // When it was last found alone in a room, and how long it waits so.
    double aloneSince_ = -1.0;
    double aloneFor_ = 0.0;
    // Found once in the scene they belong to and kept: the joining is looked at every frame.
    const Scene* scene_ = nullptr;
    Ref<BattleJoining> joining_;
    Ref<CourseChoice> courses_;
    Ref<GameObject> playAgain_;
    // When a race's results came up.
    double resultsSince_ = -1.0;
};

}  // namespace qd
