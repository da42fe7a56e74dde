#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "battle/BattleFlow.h"
#include "battle/BattleJoining.h"
#include "content/GameContent.h"
#include "platform/core/App.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/core/Scene.h"
#include "platform/net/LocalServer.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomClients.h"
#include "platform/services/MemoryAnalytics.h"
#include "scene/CourseChoice.h"
#include "scene/Game.h"
#include "support/LoopbackWorld.h"

namespace qd::testing {

// One player's game: an app of its own with the real content, its events and log kept.
struct PlayerApp {
    std::unique_ptr<App> app;
    MemoryAnalytics* events = nullptr;
    std::shared_ptr<CapturingLogSink> log;

    Scene& scene() const { return *app->GetActiveScene(); }
    Game& game() const { return *scene().Find("Canvas")->GetComponent<Game>(); }
    BattleJoining& joining() const { return *scene().Find("Canvas")->GetComponent<BattleJoining>(); }
    BattleFlow& flow() const { return *scene().Find("Canvas")->GetComponent<BattleFlow>(); }
    CourseChoice& courses() const { return *scene().Find("Canvas")->GetComponent<CourseChoice>(); }
    RoomService& rooms() const { return app->GetRooms(); }
    void Frame(float seconds) const { app->RunFrame(seconds); }
};

// Makes the app, registers the game and opens `scene` (a map, or the region statistics).
inline PlayerApp MakePlayerApp(ServiceSettings settings, std::unique_ptr<RoomService> rooms,
                               std::unique_ptr<LocalServer> localServer = nullptr, const std::string& scene = "Field") {
    PlayerApp p;
    AppConfig config;
    config.serviceSettings = std::move(settings);
    AppServices services;
    auto events = std::make_unique<MemoryAnalytics>();
    p.events = events.get();
    services.analytics = std::move(events);
    services.rooms = std::move(rooms);
    services.localServer = std::move(localServer);
    p.app = std::make_unique<App>(std::move(config), std::move(services));
    p.log = std::make_shared<CapturingLogSink>();
    p.app->GetLog().AddSink(p.log);
    p.app->GetDevice().SetToday(15);
    RegisterGame(*p.app, std::string(QD_SOURCE_DIR) + "/content");
    p.app->LoadScene(scene);
    return p;
}

// Players on one loopback world, one frame of 1/60 s at a time on the world's clock: the
// network delivers, the servers tick, the world's bare clients take their turn, then every
// player's app runs its frame.
class LoopbackPlayers {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit LoopbackPlayers(ServerConfig config = {}) : world(7, std::move(config)) {}

    PlayerApp& Add(ServiceSettings settings = LoopbackWorld::Settings(), const std::string& scene = "Field") {
        players.push_back(MakePlayerApp(std::move(settings),
                                        std::make_unique<RoomClient>(world.network.MakeClient(), world.clock), nullptr,
                                        scene));
        return players.back();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.clock.Advance(kFrame);
            world.network.Pump();
            for (auto& s : world.servers) s->Tick();
            for (auto& c : world.clients) c->DispatchIncoming();
            for (auto& c : world.clients) c->SendOutgoing();
            for (auto& p : players) p.Frame(kFrame);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // Runs frames until the condition holds, for at most `limit` seconds; says whether it held.
    template <typename Condition>
    bool FramesUntil(Condition condition, double limit = 15) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }

    LoopbackWorld world;
    // A deque, so that a player already added stays where it is.
    std::deque<PlayerApp> players;
};

// Players over real UDP, their frames as long as the real time they take: the way the game runs.
class UdpPlayers {
public:
    PlayerApp& Add(ServiceSettings settings, std::unique_ptr<LocalServer> localServer = nullptr,
                   const std::string& scene = "Field") {
        players.push_back(MakePlayerApp(std::move(settings), MakeUdpRoomClient(), std::move(localServer), scene));
        return players.back();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            const auto now = std::chrono::steady_clock::now();
            const float seconds = std::min(0.1f, std::chrono::duration<float>(now - last_).count());
            last_ = now;
            for (auto& p : players) p.Frame(seconds);
        }
    }

    // Generous limits: these run beside many other tests on a loaded machine.
    template <typename Condition>
    bool FramesUntil(Condition condition, double limit = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (std::chrono::steady_clock::now() < until) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }

    // A deque, so that a player already added stays where it is.
    std::deque<PlayerApp> players;

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace qd::testing
