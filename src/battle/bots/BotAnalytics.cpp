#include "battle/bots/BotAnalytics.h"

#include "analytics/AnalyticsEvents.h"

namespace qd {

namespace E = AnalyticsEvents;

void BotAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (sink_) sink_->CustomEvent(name, parameters);
    if (name == E::FoundBattleTeam) {
        ++started_;
        return;
    }
    Outcome outcome;
    if (name == E::BattleWon) {
        outcome = Outcome::Won;
    } else if (name == E::BattleLost) {
        outcome = Outcome::Lost;
    } else if (name == E::BattleNoWinner) {
        outcome = Outcome::NoWinner;
    } else {
        return;
    }
    ++ended_;
    if (onOutcome_) onOutcome_(outcome);
}

std::string_view BotAnalytics::Text(Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::NoWinner:
            return "no winner";
    }
    return "";
}

}  // namespace qd
