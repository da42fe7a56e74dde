#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/bots/BotAnalytics.h"
#include "battle/bots/BotJoining.h"
#include "battle/bots/BotPilot.h"
#include "platform/math/Vector3.h"
#include "platform/net/RoomService.h"
#include "platform/net/ServiceSettings.h"

namespace qd {

class App;
class BotBattleView;
class Log;
class Scene;

// What a bot is made of.
struct BotConfig {
    std::string nickname = "Bot 1";
    int skill = 2;
    // The game's content folder and the map to fly.
    std::filesystem::path content;
    std::string map;
    // Where the room service is.
    ServiceSettings service;
    // Folder of the bot's own profile (preferences and analytics); empty: preferences in memory,
    // analytics counted for the bot itself and reported nowhere.
    std::filesystem::path profile;
    // The room service's client; empty: one over UDP.
    std::unique_ptr<RoomService> rooms;
    // The bot's engine log; empty: one of its own that goes nowhere.
    std::shared_ptr<Log> log;
    std::uint64_t seed = 1;
    // Whether it joins battles at all, and again after each one.
    bool join = true;
    // Races online on the map's first course instead, along the course's racing line.
    bool race = false;
    bool again = true;
    // Null: the battle as the scene shows it. Must outlive the bot.
    const BotBattleView* view = nullptr;
};

// One bot: a headless game of its own (an App with its own profile and room client), flown by a
// BotPilot and brought into battles by a BotJoining, one frame at a time.
class Bot {
public:
    using Outcome = BotAnalytics::Outcome;
    using OutcomeHandler = std::function<void(const Bot&, Outcome)>;

    // Throws what loading the content or opening the profile throws.
    explicit Bot(BotConfig config);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // The pilot's look and hands, then one frame of `seconds` of the bot's game.
    void Frame(float seconds);

    App& GetApp() { return *app_; }
    BotPilot& Pilot() { return pilot_; }
    const std::string& Nickname() const { return joining_.Nickname(); }
    int BattlesStarted() const { return analytics_->BattlesStarted(); }
    int BattlesEnded() const { return analytics_->BattlesEnded(); }
    // In a room whose battle has started.
    bool Fighting() const;
    // Brought in for one battle, and back from it.
    bool Finished() const { return joining_.Finished(); }
    void OnOutcome(OutcomeHandler handler);
    // Told each online race's result: the place and the number of racers.
    void OnRacePlace(std::function<void(const Bot&, int place, int racers)> handler);
    // Leaves the room service, so that the others see it go at once rather than at its timeout.
    void Disconnect();

private:
    // The settings the pilot flies with, as a player would pick them in the settings window: the
    // stable mode, the centred throttle that holds the height when tilted, the on-screen sticks,
    // the racing drone. A first run sets them itself.
    static void PrepareProfile(App& app);
    // In a race, the pilot makes for the next point of the course's racing line.
    void FollowRacingLine(Scene& scene);

    BotAnalytics* analytics_ = nullptr;
    std::unique_ptr<App> app_;
    BotPilot pilot_;
    BotJoining joining_;
    bool join_;
    bool race_;
    std::optional<Vector3> hover_;
    int startedInRoom_ = 0;
};

}  // namespace qd
