#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "battle/DroneNetwork.h"
#include "battle/bots/Bot.h"
#include "battle/bots/BotBattleView.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "scene/Game.h"

namespace qd::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Remote copies named friends stay friends: the battle's teams as a seam would give them.
class FriendsNamed : public BotBattleView {
public:
    bool IsEnemy(const GameObject& ghost, const GameObject& /*own*/) const override {
        return ghost.GetName() != "Friend";
    }
};

// A bot in free flight on Field with remote copies put where a battle would put them: under
// "Ghost drones", tagged "Ghost drone", on layer 10.
class BotFight : public ::testing::Test {
protected:
    void Start(int skill = 2) {
        BotConfig config;
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.join = false;
        config.skill = skill;
        config.view = &view;
        bot = std::make_unique<Bot>(std::move(config));
        bot->Frame(kFrame);
        pad = drone().GetTransform().GetPosition();
    }

    Scene& scene() { return *bot->GetApp().GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    GameObject& drone() { return *game().Drone; }
    Vector3 position() { return drone().GetTransform().GetPosition(); }

    GameObject& Ghost(const std::string& name, Vector3 at, float yaw = 0.0f) {
        GameObject& ghost = scene().CreateObject(name, &scene().Find("Ghost drones")->GetTransform());
        ghost.SetTag("Ghost drone");
        ghost.SetLayer(10);
        ghost.GetTransform().SetPositionAndRotation(at, Quaternion::Euler(0.0f, yaw, 0.0f));
        return ghost;
    }

    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) bot->Frame(kFrame);
    }

    // Degrees the drone's nose points to the right of `point`, seen from above.
    float NoseOff(Vector3 point) {
        const Vector3 to = point - position();
        const float heading = std::atan2(to.x, to.z) * Numeric::Rad2Deg;
        return Numeric::DeltaAngle(heading, drone().GetTransform().GetEulerAngles().y);
    }

    FriendsNamed view;
    std::unique_ptr<Bot> bot;
    Vector3 pad;
};

TEST_F(BotFight, ClosesOnAnEnemyToWithinItsGunsReachWithTheNoseOnIt) {
    Start();
    const Vector3 enemy = pad + Vector3{10, 12, 90};
    Ghost("Enemy", enemy);
    Ghost("Friend", pad + Vector3{-40, 10, 30});
    Seconds(25);
    EXPECT_EQ(bot->Pilot().GetIntent(), BotPilot::Intent::Engaging);
    EXPECT_EQ(bot->Pilot().Target(), scene().Find("Enemy")) << "the friend is never fought";
    const Vector3 off = position() - enemy;
    const float level = std::hypot(off.x, off.z);
    // The reach of the drone's own gun.
    const float range = view.GunRange(drone());
    EXPECT_LT(level, range) << "within the gun's reach";
    EXPECT_NEAR(level, bot->Pilot().Skill().standoff * range, 5.0f) << "at the distance it keeps";
    EXPECT_NEAR(off.y, 0.0f, 1.5f) << "at the enemy's height";
    EXPECT_LT(std::fabs(NoseOff(enemy)), 8.0f);
}

TEST_F(BotFight, LeadsACrossingEnemyAsFarAsItsSkillSays) {
    struct Case {
        int skill;
        float least, most;  // degrees the nose leads by, on average
    };
    for (const Case c : {Case{1, -2.0f, 2.0f}, Case{3, 2.5f, 10.0f}}) {
        Start(c.skill);
        GameObject& enemy = Ghost("Enemy", pad + Vector3{-40, 10, 40}, 90.0f);
        // Crossing from left to right at 6 m/s, well within reach once the bot is up.
        const Vector3 velocity{6, 0, 0};
        float lead = 0.0f;
        int looks = 0;
        for (int i = 0; i < 60 * 16; ++i) {
            enemy.GetTransform().SetPosition(enemy.GetTransform().GetPosition() + velocity * kFrame);
            bot->Frame(kFrame);
            if (i > 60 * 8) {
                lead += NoseOff(enemy.GetTransform().GetPosition());
                ++looks;
            }
        }
        lead /= static_cast<float>(looks);
        EXPECT_GT(lead, c.least) << "skill " << c.skill;
        EXPECT_LT(lead, c.most) << "skill " << c.skill;
    }
}

TEST_F(BotFight, BreaksAwayWhenHit) {
    Start(3);
    // Its nose up in the air: no gun is seen on the bot, only the hits tell.
    GameObject& enemy = Ghost("Enemy", pad + Vector3{0, 10, 45});
    enemy.GetTransform().SetRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    Seconds(15);
    ASSERT_EQ(bot->Pilot().GetIntent(), BotPilot::Intent::Engaging);
    int dodged = 0;
    for (int hit = 0; hit < 4; ++hit) {
        drone().GetComponent<DroneNetwork>()->health -= 10.0f;
        bool dodging = false;
        for (int i = 0; i < 60 * 3; ++i) {
            bot->Frame(kFrame);
            dodging = dodging || bot->Pilot().GetIntent() == BotPilot::Intent::Dodging;
        }
        dodged += dodging;
    }
    EXPECT_GE(dodged, 3) << "a sharp pilot breaks away from nearly every hit";
}

TEST_F(BotFight, LeavesAPilotOnItsPadAloneUntilItHasFlown) {
    Start();
    std::optional<Vector3> beside;
    for (const Ref<GameObject>& p : game().DroneLaunchingPads)
        if (Vector3::Distance(p->GetTransform().GetPosition(), pad) > 3.0f) {
            beside = p->GetTransform().GetPosition();
            break;
        }
    ASSERT_TRUE(beside) << "a pad other than the bot's own";
    const Vector3 at = *beside;
    GameObject& enemy = Ghost("Enemy", at + Vector3{0, 0.1f, 0});
    Seconds(8);
    EXPECT_EQ(bot->Pilot().Target(), nullptr) << "not fought on its pad";
    EXPECT_NE(bot->Pilot().GetIntent(), BotPilot::Intent::Engaging);
    // Up off the pad it is fought; back on a pad, still.
    enemy.GetTransform().SetPosition(at + Vector3{0, 6, 0});
    Seconds(1);
    EXPECT_EQ(bot->Pilot().Target(), &enemy);
    enemy.GetTransform().SetPosition(at + Vector3{0, 0.1f, 0});
    Seconds(1);
    EXPECT_EQ(bot->Pilot().Target(), &enemy) << "a pad is no shelter";
}

}  // namespace
}  // namespace qd::testing
