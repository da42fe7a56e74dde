/*
 * Runs one bot as a complete game stepped from outside. Construction builds the App, prepares its
 * preferences, registers the game and loads the map, in that order. In a frame the joining logic
 * acts first, then a racing bot picks its goal, then the pilot flies, and only then does the game
 * advance. Battle counts and results come back through an analytics tap inside the App.
 */
#include "battle/bots/Bot.h"

#include <algorithm>
#include <utility>

#include "battle/bots/BotGame.h"
#include "battle/race/RaceFlow.h"
#include "battle/race/RaceLine.h"
#include "flight/DroneChoice.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomClients.h"
#include "platform/net/RoomService.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/NullAnalytics.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"

namespace qd {

namespace {

// The longest frame a bot runs: a stalled driver catches up over several instead.
constexpr float kLongestFrame = 0.1f;

// Moves `rooms` out of the config but leaves the fields that the later members are built from.
// `analytics` ends up pointing at an object handed to the returned App, so it must not be used
// once that App is gone.
std::unique_ptr<App> MakeApp(BotConfig& config, BotAnalytics*& analytics) {
    AppConfig appConfig;
    appConfig.seed = config.seed;
    appConfig.serviceSettings = config.service;
    AppServices services;
    std::unique_ptr<AnalyticsService> sink;
    if (!config.profile.empty()) {
        services.preferences = Preferences::OpenFile(config.profile / Preferences::FileName);
        sink = std::make_unique<JsonLinesAnalytics>(config.profile / "analytics.jsonl");
    } else {
        sink = std::make_unique<NullAnalytics>();
    }
    auto tap = std::make_unique<BotAnalytics>(std::move(sink));
    analytics = tap.get();
    services.analytics = std::move(tap);
    services.rooms = config.rooms ? std::move(config.rooms) : MakeUdpRoomClient();
    services.log = config.log;
    return std::make_unique<App>(std::move(appConfig), std::move(services));
}

}  // namespace

// `analytics_` is declared before `app_`, so its null default is set before MakeApp fills it in;
// in the other order the default would wipe the pointer. Joining gets a seed of its own: 1 becomes
// 7920.
Bot::Bot(BotConfig config)
    : app_(MakeApp(config, analytics_)),
      pilot_(BotSkill::OfLevel(config.skill), config.seed, config.view),
      joining_(config.nickname, config.again, config.seed * 7919 + 1, config.race),
      join_(config.join),
      race_(config.race) {
    PrepareProfile(*app_);
    RegisterBotGame(*app_, config.content);
    app_->LoadScene(config.map);
}

Bot::~Bot() = default;

void Bot::PrepareProfile(App& app) {
    Preferences& prefs = app.GetPreferences();
    DroneChoice::Store(prefs, DroneChoice::Racing);
    // Without this key the toggles stay untouched, though the drone choice is already stored.
    if (!prefs.HasKey(PrefKeys::SystemStarted)) return;
    namespace K = PrefKeys;
    if (prefs.GetInt(K::ToggleStableAcro) == 1) prefs.SetInt(K::ToggleStableAcro, -1);
    if (prefs.GetInt(K::ToggleScreenJoystick) == 1) prefs.SetInt(K::ToggleScreenJoystick, -1);
    if (prefs.GetInt(K::ToggleThrottleMapping) != 1) prefs.SetInt(K::ToggleThrottleMapping, 1);
    if (prefs.GetInt(K::ToggleThrottleTiltStable) != 1) prefs.SetInt(K::ToggleThrottleTiltStable, 1);
}

void Bot::Frame(float seconds) {
    if (Scene* scene = app_->GetActiveScene()) {
        if (join_) joining_.Step(*scene, app_->GetTime().TimeSinceStart());
        if (race_) FollowRacingLine(*scene);
        pilot_.Fly(*scene);
    }
    app_->RunFrame(std::min(seconds, kLongestFrame));
    // A battle belongs to the room it started in.
    if (!app_->GetRooms().InRoom()) startedInRoom_ = BattlesStarted();
}

void Bot::FollowRacingLine(Scene& scene) {
    const Game* game = scene.FindComponent<Game>();
    const GameObject* drone = game ? game->Drone.Get() : nullptr;
    const auto point = drone ? RaceLine::NextPointInRace(scene, drone->GetTransform().GetPosition()) : std::nullopt;
    const RaceFlow* flow = scene.FindComponent<RaceFlow>();
    if (point) {
        hover_.reset();
        pilot_.GoTo(*point);
    } else if (drone && flow && flow->Race()) {
        // Waiting for the start or past the finish: it holds where it is, out of the others' way.
        if (!hover_) hover_ = drone->GetTransform().GetPosition();
        // The place is taken once and kept while the wait lasts, so a drifting drone does not drag
        // its goal along.
        pilot_.GoTo(*hover_);
    } else {
        hover_.reset();
        pilot_.Wander();
    }
}

// The baseline follows the count outside rooms and freezes inside: entering with 2 battles
// started, the next start gives 3 > 2. It stays true after that battle ends, until the room is
// left.
bool Bot::Fighting() const { return app_->GetRooms().InRoom() && BattlesStarted() > startedInRoom_; }

void Bot::OnRacePlace(std::function<void(const Bot&, int place, int racers)> handler) {
    // The wrapper itself is never empty, so an empty handler has to be caught inside it.
    analytics_->OnRacePlace([this, handler = std::move(handler)](int place, int racers) {
        if (handler) handler(*this, place, racers);
    });
}

void Bot::OnOutcome(OutcomeHandler handler) {
    analytics_->OnOutcome([this, handler = std::move(handler)](Outcome outcome) {
        if (handler) handler(*this, outcome);
    });
}

void Bot::Disconnect() { app_->GetRooms().Disconnect(); }

}  // namespace qd
