// The course of a battle, from the met start rule to the room left.
#include "analytics/AnalyticsEvents.h"
#include "platform/core/App.h"
#include "platform/services/AnalyticsService.h"
#include "scene/Game.h"

namespace qd {

// What joining hands over: this client is in a room whose start rule is met, the joining panel
// is hidden, the search has ended. The room is still open and the player still flies the
// offline drone. The battle flow goes on from here: the battle screens in place of the flying
// ones, the networked drone on the pad of the player's place in the player list
// (InstantiateDrone(true)), and the countdown on the service clock, at whose end the master
// client closes the room.
void Game::StartTheBattle() {
    GetApp().GetLog().Debug("StartTheBattle");
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::FoundBattleTeam);
}

}  // namespace qd
