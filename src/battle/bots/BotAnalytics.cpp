/*
 * Passes each event on to the wrapped sink, then picks out the battle and race events to count
 * starts and ends and to call the registered handlers. Events it does not recognise change nothing
 * here.
 */
#include "battle/bots/BotAnalytics.h"

#include <cstdint>
#include <variant>

#include "analytics/AnalyticsEvents.h"

namespace qd {

namespace E = AnalyticsEvents;

namespace {

// Gives 0 when no entry of that name holds a 64-bit integer, so a value stored as another type
// reads as missing.
int Whole(const AnalyticsParameters& parameters, std::string_view key) {
    for (const auto& [name, value] : parameters) {
        if (name != key) continue;
        if (const auto* n = std::get_if<std::int64_t>(&value)) return static_cast<int>(*n);
    }
    return 0;
}

}  // namespace

void BotAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (sink_) sink_->CustomEvent(name, parameters);
    if (name == E::FoundBattleTeam) {
        ++started_;
        return;
    }
    if (name == E::RaceResult) {
        if (onPlace_) onPlace_(Whole(parameters, E::Param::place), Whole(parameters, E::Param::count));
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
    // Counted before the handler runs, so a handler that asks BattlesEnded() finds this battle
    // included.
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
