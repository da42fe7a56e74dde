#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsEvents.h"
#include "battle/DroneCounter.h"
#include "battle/DroneNetwork.h"
#include "battle/NetworkView.h"
#include "flight/DroneController.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "platform/ui/InputField.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/PlayerApps.h"

namespace qd::testing {

// How a scripted pilot flies once the fight is on. A hoverer holds a point over its pad, facing
// the way the pads do, so that every other drone is abeam of it and out of its gun's reach; a
// hunter holds a point behind its pad, out of the line of its team-mates, turns to face the
// nearest living enemy and leaves the rest to the fire control.
enum class Pilot { Sit, Hover, Hunter };

inline Game* GameIn(Scene* scene) {
    GameObject* canvas = scene ? scene->Find("Canvas") : nullptr;
    return canvas ? canvas->GetComponent<Game>() : nullptr;
}

// The player's networked drone, while it flies.
inline DroneNetwork* OnlineDrone(Game& game) {
    GameObject* drone = game.Drone.Get();
    if (!drone || !drone->IsActiveInHierarchy()) return nullptr;
    auto* view = drone->GetComponent<NetworkView>();
    return view && view->IsBound() ? drone->GetComponent<DroneNetwork>() : nullptr;
}

// Drives the player's drone straight through its body: the test is of the battle, not of the
// flight model, which is switched off for it.
// `shift` moves the point it holds.
inline void Fly(PlayerApp& p, Pilot pilot, Vector3 shift = {}) {
    App& app = *p.app;
    app.AddHook(FramePhase::Update, [&app, pilot, shift](Scene* scene) {
        Game* game = GameIn(scene);
        BattleFlow* flow = scene ? scene->FindComponent<BattleFlow>() : nullptr;
        if (pilot == Pilot::Sit || !game || !flow || !game->permissionToFly || !app.GetRooms().InRoom()) return;
        DroneNetwork* own = OnlineDrone(*game);
        auto* dc = own ? own->GetGameObject().GetComponent<DroneController>() : nullptr;
        Rigidbody* body = dc ? dc->ourDrone.Get() : nullptr;
        if (!body || flow->PlayerId() >= static_cast<int>(game->DroneLaunchingPads.size())) return;
        dc->SetEnabled(false);
        const Vector3 pad =
            game->DroneLaunchingPads[static_cast<std::size_t>(flow->PlayerId())]->GetTransform().GetPosition();
        const Vector3 hold = pad + shift + Vector3{0.0f, 3.0f, pilot == Pilot::Hunter ? -3.0f : 0.0f};
        const Vector3 at = own->GetTransform().GetPosition();
        Vector3 v = (hold - at) * 2.0f;
        if (v.Magnitude() > 5.0f) v = v.Normalized() * 5.0f;
        body->SetVelocity(v);
        body->SetAngularVelocity(Vector3::Zero());
        float yaw = 0.0f;
        if (pilot == Pilot::Hunter && flow->droneCounter) {
            float nearest = std::numeric_limits<float>::infinity();
            for (const auto& entry : flow->droneCounter->GetActiveEnemyTeamList(own->team)) {
                const DroneNetwork* enemy = Alive(entry);
                if (!enemy) continue;
                const Vector3 d = enemy->GetTransform().GetPosition() - at;
                if (d.Magnitude() < nearest) {
                    nearest = d.Magnitude();
                    yaw = std::atan2(d.x, d.z) * 57.29578f;
                }
            }
        }
        body->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    });
}

enum class Outcome { None, Won, Lost, NoWinner };

inline Outcome ResultOf(const PlayerApp& p) {
    namespace E = AnalyticsEvents;
    if (p.events->Count(E::BattleWon)) return Outcome::Won;
    if (p.events->Count(E::BattleLost)) return Outcome::Lost;
    if (p.events->Count(E::BattleNoWinner)) return Outcome::NoWinner;
    return Outcome::None;
}

inline int Results(const PlayerApp& p) {
    namespace E = AnalyticsEvents;
    return p.events->Count(E::BattleWon) + p.events->Count(E::BattleLost) + p.events->Count(E::BattleNoWinner);
}

inline bool Fighting(const PlayerApp& p) { return p.log->Contains("Check count"); }

// The player's road into a room, by the joining screens' own handlers, on any net of players.
template <class Net>
bool JoinBattle(Net& net, PlayerApp& p, const std::string& nickname) {
    p.joining().JoinTheBattleButton();
    if (!net.FramesUntil([&] { return p.joining().NickNameScreen->IsActiveInHierarchy(); })) return false;
    p.joining().NickName->SetTextWithoutNotify(nickname);
    p.joining().Connect();
    return net.FramesUntil(
        [&] { return p.joining().FoundScreen->IsActiveInHierarchy() || p.log->Contains("StartTheBattle"); });
}

// Every player of the net in one room of the map's size: the last to join fills it, every member
// starts at once, and this waits until all of them fight.
template <class Net>
bool StartBattle(Net& net, float battleTimer = 120.0f, double limit = 30) {
    net.Frames(2);
    for (auto& p : net.players) p.flow().battleTimer = battleTimer;
    int n = 0;
    for (auto& p : net.players)
        if (!JoinBattle(net, p, "Pilot " + std::to_string(n++))) return false;
    return net.FramesUntil(
        [&] {
            for (auto& p : net.players)
                if (!Fighting(p)) return false;
            return true;
        },
        limit);
}

template <class Net>
bool AllHaveAResult(Net& net) {
    for (auto& p : net.players)
        if (Results(p) == 0) return false;
    return true;
}

inline DroneNetwork::Team TeamOf(PlayerApp& p) { return p.game().Drone->GetComponent<DroneNetwork>()->team; }

// Players of the game on one loopback world, a frame of 1/60 s at a time on the world's clock;
// a player can be held, its game standing still while the others go on.
class BattleNet {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Puts something between a player's room client and its connection (a counter, say).
    using Wrap = std::function<std::unique_ptr<ClientTransport>(std::unique_ptr<ClientTransport>)>;

    explicit BattleNet(ServerConfig config = {}, std::string map = "Field")
        : world(7, std::move(config)), map_(std::move(map)) {}

    PlayerApp& Add(const Wrap& wrap = {}) {
        std::unique_ptr<ClientTransport> transport = world.network.MakeClient();
        transports.push_back(transport.get());
        if (wrap) transport = wrap(std::move(transport));
        players.push_back(MakePlayerApp(
            LoopbackWorld::Settings(), std::make_unique<RoomClient>(std::move(transport), world.clock), nullptr, map_));
        held.push_back(false);
        // A pilot who has flown before, without the first run's prompts: the map opened again.
        PlayerApp& p = players.back();
        p.app->GetPreferences().SetInt(PrefKeys::SystemStarted, 2);
        p.app->LoadScene(map_);
        return p;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.clock.Advance(kFrame);
            world.network.Pump();
            for (auto& s : world.servers) s->Tick();
            for (std::size_t k = 0; k < players.size(); ++k)
                if (!held[k]) players[k].Frame(kFrame);
            if (alsoEachFrame) alsoEachFrame();
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    template <typename Condition>
    bool FramesUntil(Condition condition, double limit = 30) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }

    bool Join(PlayerApp& p, const std::string& nickname) { return JoinBattle(*this, p, nickname); }
    bool StartBattle(int count, float battleTimer = 120.0f) {
        for (int i = 0; i < count; ++i) Add();
        return qd::testing::StartBattle(*this, battleTimer);
    }

    // The player's process is gone: nothing more reaches or leaves it, and nobody is told.
    void Vanish(std::size_t player) {
        world.network.Vanish(*transports[player]);
        held[player] = true;
    }

    LoopbackWorld world;
    std::deque<PlayerApp> players;
    // A game of the same world run another way (in a window), after the others each frame.
    std::function<void()> alsoEachFrame;
    std::deque<bool> held;
    std::vector<ClientTransport*> transports;

private:
    std::string map_;
};

}  // namespace qd::testing
