#pragma once

#include <cmath>
#include <deque>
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
#include "scene/Game.h"
#include "settings/PrefKeys.h"
#include "support/PlayerApps.h"

namespace qd::testing {

// How a scripted pilot flies once the fight is on. Each holds a point of its own over its pad,
// the odd places a little to the north, so that no drone stands in the line between two others;
// a hunter turns to face the nearest living enemy and leaves the rest to the fire control.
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
inline void Fly(PlayerApp& p, Pilot pilot) {
    App& app = *p.app;
    app.AddHook(FramePhase::Update, [&app, pilot](Scene* scene) {
        Game* game = GameIn(scene);
        if (pilot == Pilot::Sit || !game || !game->permissionToFly || !app.GetRooms().InRoom()) return;
        DroneNetwork* own = OnlineDrone(*game);
        auto* dc = own ? own->GetGameObject().GetComponent<DroneController>() : nullptr;
        Rigidbody* body = dc ? dc->ourDrone.Get() : nullptr;
        if (!body || game->PlayerId() >= static_cast<int>(game->DroneLaunchingPads.size())) return;
        dc->SetEnabled(false);
        const Vector3 pad = game->DroneLaunchingPads[static_cast<std::size_t>(game->PlayerId())]->GetTransform().GetPosition();
        const Vector3 hold = pad + Vector3{0.0f, 3.0f, game->PlayerId() % 2 == 1 ? 3.0f : 0.0f};
        const Vector3 at = own->GetTransform().GetPosition();
        Vector3 v = (hold - at) * 2.0f;
        if (v.Magnitude() > 5.0f) v = v.Normalized() * 5.0f;
        body->SetVelocity(v);
        body->SetAngularVelocity(Vector3::Zero());
        float yaw = 0.0f;
        if (pilot == Pilot::Hunter && game->droneCounter) {
            float nearest = std::numeric_limits<float>::infinity();
            for (const auto& entry : game->droneCounter->GetActiveEnemyTeamList(own->team)) {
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

// Players of the game on one loopback world, a frame of 1/60 s at a time on the world's clock;
// a player can be held, its game standing still while the others go on.
class BattleNet {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit BattleNet(ServerConfig config = {}) : world(7, std::move(config)) {}

    PlayerApp& Add() {
        players.push_back(MakePlayerApp(LoopbackWorld::Settings(), std::make_unique<RoomClient>(world.network.MakeClient(), world.clock)));
        held.push_back(false);
        // Flown before: no first-run screens over the battle.
        players.back().app->GetPreferences().SetInt(PrefKeys::SystemStarted, 2);
        return players.back();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.clock.Advance(kFrame);
            world.network.Pump();
            for (auto& s : world.servers) s->Tick();
            for (std::size_t k = 0; k < players.size(); ++k)
                if (!held[k]) players[k].Frame(kFrame);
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

    // The player's road into a room, by the joining screens' own handlers.
    bool Join(PlayerApp& p, const std::string& nickname) {
        p.game().JoinTheBattleButton();
        if (!FramesUntil([&] { return p.game().NickNameScreen->IsActiveInHierarchy(); })) return false;
        p.game().NickName->SetTextWithoutNotify(nickname);
        p.game().Connect();
        return FramesUntil([&] { return p.game().FoundScreen->IsActiveInHierarchy() || p.log->Contains("StartTheBattle"); });
    }

    // `count` players in one room of the map's size: the last to join fills it and every
    // member starts at once.
    bool StartBattle(int count, float battleTimer = 120.0f) {
        for (int i = 0; i < count; ++i) Add();
        Frames(2);
        for (auto& p : players) p.game().battleTimer = battleTimer;
        for (std::size_t i = 0; i < players.size(); ++i)
            if (!Join(players[i], "Pilot " + std::to_string(i))) return false;
        return FramesUntil([&] {
            for (auto& p : players)
                if (!Fighting(p)) return false;
            return true;
        });
    }

    LoopbackWorld world;
    std::deque<PlayerApp> players;
    std::deque<bool> held;
};

}  // namespace qd::testing
