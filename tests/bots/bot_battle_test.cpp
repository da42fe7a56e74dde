#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/DroneNetwork.h"
#include "battle/bots/Bot.h"
#include "battle/bots/BotBattleView.h"
#include "battle/combat/Shooting.h"
#include "flight/DroneController.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomClient.h"
#include "scene/Game.h"
#include "support/LoopbackWorld.h"

namespace qd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A newcomer's fire control is the player's: it fires whenever its gun is on an enemy.
class PlayersTrigger : public BotBattleView {
public:
    void HoldFire(GameObject& /*own*/, bool /*hold*/) const override {}
};

// One battle of two on a loopback room server, all on the world's clock: a newcomer, who sits
// on the pad for a while after the start before flying as a beginner does (a bot of the lowest
// skill), against a bot of the default skill.
class NewcomerBattle {
public:
    // How long the newcomer stays on the pad once the fight is on.
    static constexpr double kOnThePad = 8.0;

    // `gunOnThePad`: the newcomer's gun fires from the pad, as a player's does.
    explicit NewcomerBattle(std::uint64_t seed, bool gunOnThePad = false) : world(seed), gunOnThePad_(gunOnThePad) {
        newcomer = MakeBot("Newcomer", 1, seed * 2, &trigger);
        opponent = MakeBot("Bot", 2, seed * 2 + 1);
        newcomer->OnOutcome([this](const Bot&, Bot::Outcome o) { outcome = o; });
    }

    std::unique_ptr<Bot> MakeBot(const std::string& nickname, int skill, std::uint64_t seed,
                                 const BotBattleView* view = nullptr) {
        BotConfig config;
        config.nickname = nickname;
        config.skill = skill;
        config.seed = seed;
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.service = LoopbackWorld::Settings();
        config.rooms = std::make_unique<RoomClient>(world.network.MakeClient(), world.clock);
        config.again = false;
        config.view = view;
        return std::make_unique<Bot>(std::move(config));
    }

    static DroneNetwork* Drone(Bot& bot) {
        GameObject* canvas = bot.GetApp().GetActiveScene()->Find("Canvas");
        Game* game = canvas ? canvas->GetComponent<Game>() : nullptr;
        GameObject* drone = game ? game->Drone.Get() : nullptr;
        return drone && drone->IsActiveInHierarchy() ? drone->GetComponent<DroneNetwork>() : nullptr;
    }

    void Frame() {
        world.clock.Advance(kFrame);
        world.network.Pump();
        for (auto& s : world.servers) s->Tick();
        // Before its pilot looks: the newcomer's motors and gun off while it sits, so that the
        // start shows whether the bot spares it rather than whether it fires back from the pad.
        if (newcomer->Fighting()) {
            fought += kFrame;
            if (DroneNetwork* own = Drone(*newcomer); own && fought < kOnThePad) {
                own->GetGameObject().GetComponent<DroneController>()->SetEnabled(false);
                own->shooting->SetEnabled(gunOnThePad_);
                healthOnThePad = own->health;
                if (DroneNetwork* other = Drone(*opponent)) opponentOnThePad = other->health;
            } else if (own) {
                own->GetGameObject().GetComponent<DroneController>()->SetEnabled(true);
                own->shooting->SetEnabled(true);
            }
        }
        newcomer->Frame(kFrame);
        opponent->Frame(kFrame);
    }

    // Runs the battle to its end, for at most `limit` seconds of game time.
    bool Run(double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
            if (outcome) return true;
            Frame();
        }
        return outcome.has_value();
    }

    PlayersTrigger trigger;
    LoopbackWorld world;
    std::unique_ptr<Bot> newcomer;
    std::unique_ptr<Bot> opponent;
    std::optional<Bot::Outcome> outcome;
    double fought = 0.0;
    float healthOnThePad = -1.0f;
    float opponentOnThePad = -1.0f;

private:
    bool gunOnThePad_;
};

TEST(BotsAgainstANewcomer, LeaveItAloneOnThePadAndLoseSomeFightsToIt) {
    int won = 0;
    constexpr int kBattles = 6;
    for (std::uint64_t seed = 1; seed <= kBattles; ++seed) {
        NewcomerBattle battle(seed);
        // Waiting for the room to start, the countdown and the battle's whole clock.
        ASSERT_TRUE(battle.Run(180.0)) << "battle " << seed << " ends";
        EXPECT_GT(battle.fought, NewcomerBattle::kOnThePad) << "battle " << seed << ": not over on the pad";
        EXPECT_EQ(battle.healthOnThePad, 100.0f) << "battle " << seed << ": nobody fires at a pilot on the pad";
        won += *battle.outcome == Bot::Outcome::Won ? 1 : 0;
    }
    EXPECT_GE(won, 2) << "a newcomer wins some of its first battles against the game's own bots";
}

// A player's gun fires from the pad at whatever comes into its reach; a bot that may not answer
// it stays out of that reach rather than be shot down for nothing.
TEST(BotsAgainstANewcomer, KeepOutOfTheGunOfAPilotOnThePad) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        NewcomerBattle battle(seed, true);
        battle.Run(30.0);
        EXPECT_GT(battle.fought, NewcomerBattle::kOnThePad) << "battle " << seed;
        EXPECT_EQ(battle.opponentOnThePad, 100.0f) << "battle " << seed;
        EXPECT_EQ(battle.healthOnThePad, 100.0f) << "battle " << seed;
    }
}

}  // namespace
}  // namespace qd::testing
