#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "battle/bots/Bot.h"

namespace qd {

// Bots flown together in one process: every frame of whoever drives them runs one frame of each,
// and a bot that has finished its one battle is let go.
class BotCrew {
public:
    Bot& Add(BotConfig config);
    void Frame(float seconds);
    // Lets go of every bot that is not in a battle that has started.
    void RetireWaiting();
    void Disconnect();

    std::size_t Size() const { return bots_.size(); }
    bool Empty() const { return bots_.empty(); }
    Bot& operator[](std::size_t i) { return *bots_[i]; }
    const std::vector<std::unique_ptr<Bot>>& Bots() const { return bots_; }

private:
    std::vector<std::unique_ptr<Bot>> bots_;
};

}  // namespace qd
