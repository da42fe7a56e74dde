#pragma once

#include <array>
#include <string_view>

// Every event the game reports, with the parameters it carries. Senders use these names only;
// the texts are what the analytics service has always received, so they never change.
namespace qd::AnalyticsEvents {

// Visits and play time.
inline constexpr std::string_view LocationVisited = "LocationVisited";
inline constexpr std::string_view VisitedLocationsCount = "VisitedLocationsCount";
inline constexpr std::string_view Time = "Time";
// Flying scenes.
inline constexpr std::string_view tracks_opened = "tracks_opened";
inline constexpr std::string_view maps_found = "maps_found";
// Battles.
inline constexpr std::string_view ConnectedToTheServer = "ConnectedToTheServer";
inline constexpr std::string_view FailedToConnectToTheServer = "FailedToConnectToTheServer";
inline constexpr std::string_view SearchForBattleTeams = "SearchForBattleTeams";
inline constexpr std::string_view FoundBattleTeam = "FoundBattleTeam";
inline constexpr std::string_view DiedInBattle = "DiedInBattle";
inline constexpr std::string_view FinishedBattle = "FinishedBattle";
inline constexpr std::string_view BattleWon = "BattleWon";
inline constexpr std::string_view BattleLost = "BattleLost";
inline constexpr std::string_view BattleNoWinner = "BattleNoWinner";
// Online races.
inline constexpr std::string_view RaceStarted = "RaceStarted";
inline constexpr std::string_view RaceFinished = "RaceFinished";
inline constexpr std::string_view RaceResult = "RaceResult";

// Parameter names.
namespace Param {
inline constexpr std::string_view location = "location";
inline constexpr std::string_view count = "count";
inline constexpr std::string_view Scene = "Scene";
inline constexpr std::string_view firstTime = "firstTime";
inline constexpr std::string_view totalTime = "totalTime";
inline constexpr std::string_view searchTeamsTime = "searchTeamsTime";
inline constexpr std::string_view times = "times";
inline constexpr std::string_view place = "place";
}  // namespace Param

enum class Area { Locations, FlyingScene, Menu, Battle };

struct Entry {
    // Empty for the event named after the location it reports.
    std::string_view name;
    // The parameter keys in the order they are sent; empty ones are unused.
    std::array<std::string_view, 2> parameters;
    Area area;
};

inline constexpr std::array<Entry, 20> Catalogue{{
    {{}, {}, Area::Menu},  // the first location ever opened from the map menu, once per profile
    {LocationVisited, {Param::location}, Area::Locations},
    {VisitedLocationsCount, {Param::count}, Area::Locations},
    {Time, {Param::Scene, Param::firstTime}, Area::Locations},
    {Time, {Param::Scene, Param::totalTime}, Area::Locations},
    {Time, {Param::searchTeamsTime}, Area::Battle},
    {tracks_opened, {}, Area::FlyingScene},
    {maps_found, {}, Area::FlyingScene},
    {ConnectedToTheServer, {}, Area::Battle},
    {FailedToConnectToTheServer, {}, Area::Battle},
    {SearchForBattleTeams, {}, Area::Battle},
    {FoundBattleTeam, {}, Area::Battle},
    {DiedInBattle, {}, Area::Battle},
    {FinishedBattle, {Param::times}, Area::Battle},
    {BattleWon, {}, Area::Battle},
    {BattleLost, {}, Area::Battle},
    {BattleNoWinner, {}, Area::Battle},
    {RaceStarted, {Param::count}, Area::Battle},
    {RaceFinished, {Param::place, Param::totalTime}, Area::Battle},  // the race's time in milliseconds
    {RaceResult, {Param::place, Param::count}, Area::Battle},
}};

}  // namespace qd::AnalyticsEvents
