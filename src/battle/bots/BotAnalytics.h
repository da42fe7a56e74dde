#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/services/AnalyticsService.h"

namespace qd {

// A bot's analytics: every event goes on to the bot's own sink (its profile's log, or memory),
// and the battle's own events tell the bot where it stands, as they tell the game's makers:
// "FoundBattleTeam" when a battle starts, "BattleWon", "BattleLost" or "BattleNoWinner" when it
// ends.
class BotAnalytics : public AnalyticsService {
public:
    enum class Outcome { Won, Lost, NoWinner };
    using OutcomeHandler = std::function<void(Outcome)>;

    explicit BotAnalytics(std::unique_ptr<AnalyticsService> sink) : sink_(std::move(sink)) {}

    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {}) override;

    void OnOutcome(OutcomeHandler handler) { onOutcome_ = std::move(handler); }
    // An online race's result: the bot's place among how many.
    using PlaceHandler = std::function<void(int place, int racers)>;
    void OnRacePlace(PlaceHandler handler) { onPlace_ = std::move(handler); }
    int BattlesStarted() const { return started_; }
    int BattlesEnded() const { return ended_; }

    // "won", "lost", "no winner".
    static std::string_view Text(Outcome outcome);

private:
    std::unique_ptr<AnalyticsService> sink_;
    OutcomeHandler onOutcome_;
    PlaceHandler onPlace_;
    int started_ = 0;
    int ended_ = 0;
};

}  // namespace qd
