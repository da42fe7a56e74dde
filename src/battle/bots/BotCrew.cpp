/*
 * Runs bots together; a reference from Add stays good as others come and go, until its own bot is
 * erased.
 */
#include "battle/bots/BotCrew.h"

#include <algorithm>

namespace qd {

Bot& BotCrew::Add(BotConfig config) {
    bots_.push_back(std::make_unique<Bot>(std::move(config)));
    return *bots_.back();
}

void BotCrew::Frame(float seconds) {
    for (auto& bot : bots_) bot->Frame(seconds);
    // Erasing waits until the loop over the same vector is done.
    std::erase_if(bots_, [](const std::unique_ptr<Bot>& bot) { return bot->Finished(); });
}

void BotCrew::RetireWaiting() {
    std::erase_if(bots_, [](const std::unique_ptr<Bot>& bot) { return !bot->Fighting(); });
}

void BotCrew::Disconnect() {
    for (auto& bot : bots_) bot->Disconnect();
}

}  // namespace qd
