#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "battle/bots/Bot.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/CrashCountdown.h"
#include "scene/Game.h"

namespace qd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A bot flying Field on its own, in free flight: it joins nothing.
class BotFlight : public ::testing::Test {
protected:
    static BotConfig FreeFlight(int skill = 2) {
        BotConfig config;
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.join = false;
        config.skill = skill;
        return config;
    }

    explicit BotFlight(int skill = 2) : bot(FreeFlight(skill)) {
        bot.Frame(kFrame);
        pad = drone().GetTransform().GetPosition();
    }

    Scene& scene() { return *bot.GetApp().GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    CrashCountdown& countdown() { return *scene().Find("Canvas")->GetComponent<CrashCountdown>(); }
    GameObject& drone() { return *game().Drone; }
    Vector3 position() { return drone().GetTransform().GetPosition(); }
    // Metres from the drone down to the ground under it (its own body is looked through).
    float Clearance() {
        RaycastHit hit;
        return scene().GetPhysics().Raycast(position(), Vector3::Down(), hit, 500.0f) ? hit.distance : 500.0f;
    }

    // Flies until the drone is within a metre and a half of `goal`, for at most `limit` game
    // seconds, watching what a flight must never do: crash, or come back down once off the pad.
    bool FlyTo(Vector3 goal, double limit, const std::function<void()>& eachFrame = {}) {
        bot.Pilot().GoTo(goal);
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            bot.Frame(kFrame);
            if (eachFrame) eachFrame();
            crashed = crashed || countdown().CrashCountdownRunning();
            const float clearance = Clearance();
            if (clearance > 2.0f) airborne = true;
            if (airborne) lowest = std::min(lowest, clearance);
            if (Vector3::Distance(position(), goal) < 1.5f) return true;
        }
        return false;
    }

    Bot bot;
    Vector3 pad;
    bool crashed = false;
    bool airborne = false;
    float lowest = 1e9f;
};

TEST_F(BotFlight, TakesOffFromItsPadAndFliesToAPointWithoutTouchingTheGround) {
    const Vector3 goal = pad + Vector3{20, 8, 60};
    ASSERT_TRUE(FlyTo(goal, 30)) << "at " << position().x - goal.x << ", " << position().y - goal.y << ", "
                                 << position().z - goal.z;
    EXPECT_FALSE(crashed);
    EXPECT_TRUE(airborne);
    EXPECT_GT(lowest, BotPilot::kLowest * 0.6f) << "once up, it keeps clear of the ground";
    // And it stays there.
    for (int i = 0; i < 120; ++i) bot.Frame(kFrame);
    EXPECT_LT(Vector3::Distance(position(), goal), 1.5f);
}

TEST_F(BotFlight, TurnsAwayFromAWallAheadAndGoesRoundIt) {
    // A wall across the way, too high to climb over within the height the bot keeps.
    GameObject& wall = scene().CreateObject("Wall");
    wall.GetTransform().SetPosition(pad + Vector3{0, 30, 35});
    wall.AddComponent<BoxCollider>().SetSize({30, 60, 1});
    const Vector3 goal = pad + Vector3{0, 8, 70};
    float widest = 0.0f;
    ASSERT_TRUE(FlyTo(goal, 60, [&] {
        const Vector3 p = position() - pad;
        if (p.z < 35) widest = std::max(widest, std::fabs(p.x));
    }));
    EXPECT_FALSE(crashed) << "it never touched the wall";
    EXPECT_GT(widest, 15.0f) << "it went round the wall's end";
}

}  // namespace
}  // namespace qd::testing
