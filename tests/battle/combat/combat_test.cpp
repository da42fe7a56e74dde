#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/CopyFixture.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/combat/Paintball.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/Weapon.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace qd::testing {
namespace {

using Team = DroneNetwork::Team;

class Combat : public CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        // The own drone stands still in the air, level and facing north, while the tests aim.
        body().SetUseGravity(false);
        dc().SetEnabled(false);
        Place(drone(), {-30.0f, 6.0f, -160.0f});
        own().team = Team::A;
        own().TurnOnTheWeapon();
        Frames(1);
    }
    static void Place(GameObject& o, Vector3 at) {
        o.GetTransform().SetPositionAndRotation(at, Quaternion::Identity());
        if (auto* b = o.GetComponent<Rigidbody>()) {
            b->SetVelocity({});
            b->SetAngularVelocity({});
        }
    }
    Shooting& shooting() { return *drone().GetComponent<Shooting>(); }
    Weapon& gun(GameObject& drone) { return *drone.GetComponent<Shooting>()->weapon; }
    Weapon& gun() { return gun(drone()); }
    Vector3 Muzzle() { return gun().emitter->GetTransform().GetPosition(); }
    float Now() { return static_cast<float>(app.GetTime().TimeSinceStart()); }
    static int Shots(Weapon& w) { return w.audioSource->PlayCount(); }
    // An enemy copy `ahead` metres along the barrel and `aside` to its right.
    GameObject& Enemy(float ahead, float aside = 0.0f) {
        GameObject& e = Copy(Muzzle() + Vector3{aside, 0.0f, ahead}, Team::B);
        return e;
    }
    void Roster() {
        counter().UpdateTeams();
        ASSERT_FALSE(counter().ActiveTeamB.empty());
    }
};

// The cadence: after an idle spell the first call only sets the clock; shots leave one full
// period apart, at most one a call; more than two periods late restarts rather than catches up.
TEST_F(Combat, TheGunFiresAtItsPeriodAndRestartsAfterAnIdleSpell) {
    Weapon& w = gun();
    w.firePeriod = 0.5f;
    Seconds(2.0f);
    const float t0 = Now();
    w.Shoot(Team::A);
    EXPECT_FLOAT_EQ(w.lastShot, t0);
    EXPECT_EQ(Shots(w), 0);
    std::vector<float> shots;
    while (Now() < t0 + 1.2f) {
        Frames(1);
        const int before = Shots(w);
        w.Shoot(Team::A);
        if (Shots(w) > before) shots.push_back(Now());
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_GE(shots[0], t0 + 0.5f);
    EXPECT_LT(shots[0], t0 + 0.5f + 1.0f / 60);
    EXPECT_GE(shots[1], t0 + 1.0f);
    EXPECT_LT(shots[1], t0 + 1.0f + 1.0f / 60);

    struct Case {
        const char* what;
        float lastShotAgo;
        bool fires;
    } const cases[] = {
        {"one period after its slot", 0.5f, true},
        {"just short of a period", 0.49f, false},
        {"two periods after its slot", 1.0f, true},
        {"more than two periods late: the cadence restarts", 1.01f, false},
    };
    for (const Case& c : cases) {
        // Now is above 2 s, where taking a second off and adding it back is exact.
        w.lastShot = Now() - c.lastShotAgo;
        const int before = Shots(w);
        w.Shoot(Team::A);
        EXPECT_EQ(Shots(w) > before, c.fires) << c.what;
    }
}

TEST_F(Combat, TheMuzzleFlashRunsForItsLagAfterTheLastShot) {
    Weapon& w = gun();
    const ParticleSystem& flash = *w.emitter->GetComponent<ParticleSystem>();
    Seconds(1.0f);
    w.lastShot = Now() - w.firePeriod * 1.5f;
    w.Shoot(Team::A);
    ASSERT_EQ(Shots(w), 1);
    Frames(1);
    EXPECT_TRUE(flash.IsPlaying());
    Seconds(0.15f);
    EXPECT_TRUE(flash.IsPlaying()) << "within its 0.2 s";
    Seconds(0.1f);
    EXPECT_FALSE(flash.IsPlaying());
}

TEST_F(Combat, WithNoSpreadEveryShotLeavesAlongTheBarrel) {
    Weapon& w = gun();
    w.accuracy = 0.0f;
    const Vector3 barrel = w.emitter->GetTransform().GetForward();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(w.GenerateShotPoint(), barrel);
    w.accuracy = 5.0f;
    const float t = std::tan(5.0f * 0.0174533f);
    for (int i = 0; i < 200; ++i) {
        const Vector3 d = w.GenerateShotPoint() - barrel;
        EXPECT_LE(std::fabs(d.x), t);
        EXPECT_LE(std::fabs(d.y), t);
        EXPECT_LE(std::fabs(d.z), t);
    }
}

// A shot takes health only off a drone of the other team that this client flies: the copy of
// an enemy drone firing at the player's own drone.
TEST_F(Combat, AHitTakesHealthOnlyOffTheOwnDroneOfTheOtherTeam) {
    struct Case {
        const char* what;
        Team shooter;
        bool atOwn;
        bool throughChild;
        float health;
    } const cases[] = {
        {"an enemy's copy hits the own drone", Team::B, true, false, 100.0f - 15.0f},
        {"a team-mate's copy hits the own drone", Team::A, true, false, 100.0f},
        {"the own gun hits an enemy's copy: its owner's client decides", Team::A, false, false, 100.0f},
        {"a collider below the drone counts as the drone", Team::B, true, true, 100.0f - 15.0f},
    };
    for (const Case& c : cases) {
        own().health = 100.0f;
        GameObject& copy = Copy(Muzzle() + Vector3{0.0f, 0.0f, 8.0f}, c.shooter);
        GameObject* child = nullptr;
        if (c.throughChild) {
            // A solid part of the drone in front of its frame, on an object of its own.
            child = &scene().CreateObject("Skid", &drone().GetTransform());
            child->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.2f});
            child->AddComponent<BoxCollider>().SetSize({3.0f, 3.0f, 0.2f});
        }
        GameObject& shooter = c.atOwn ? copy : drone();
        GameObject& target = c.atOwn ? drone() : copy;
        // Facing its target, as a pilot who fires does: the gun sits on the nose.
        if (c.atOwn) copy.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        Network(shooter).team = c.shooter;
        Network(shooter).TurnOnTheWeapon();
        Frames(1);
        Weapon& w = gun(shooter);
        w.accuracy = 0.0f;
        w.FocusAt(&target);
        w.lastShot = Now() - w.firePeriod * 1.5f;
        w.Shoot(Network(shooter).team);
        EXPECT_EQ(Shots(w), 1) << c.what;
        EXPECT_FLOAT_EQ(own().health, c.health) << c.what;
        if (!c.atOwn) {
            EXPECT_FLOAT_EQ(Network(copy).health, 100.0f) << c.what;
        }
        scene().Destroy(copy);
        if (child) scene().Destroy(*child);
        Frames(1);
    }
}

// A copy whose owner streams that it fires replays it at the local player's drone.
TEST_F(Combat, ACopyFiringByItsStreamAimsAtTheOwnDroneAtItsCadence) {
    GameObject& copy = Copy(Muzzle() + Vector3{3.0f, 0.0f, 8.0f}, Team::B);
    copy.GetTransform().SetRotation(
        Quaternion::LookRotation(drone().GetTransform().GetPosition() - copy.GetTransform().GetPosition()));
    Network(copy).TurnOnTheWeapon();
    gun(copy).accuracy = 0.0f;
    copy.GetComponent<Shooting>()->isShooting = true;
    Seconds(1.05f);
    // One restart, then a shot each period for a second.
    EXPECT_EQ(Shots(gun(copy)), static_cast<int>(1.0f / gun(copy).firePeriod));
    EXPECT_FLOAT_EQ(own().health, 100.0f - 15.0f * static_cast<float>(Shots(gun(copy))));
    const Vector3 aim = gun(copy).rotationJoint->GetTransform().GetForward();
    const Vector3 towards =
        (drone().GetTransform().GetPosition() - gun(copy).emitter->GetTransform().GetPosition()).Normalized();
    EXPECT_GT(Vector3::Dot(aim, towards), 0.999f);
    copy.GetComponent<Shooting>()->isShooting = false;
    Seconds(1.0f);
    EXPECT_LT(Vector3::Angle(gun(copy).rotationJoint->GetTransform().GetForward(), copy.GetTransform().GetForward()),
              1.0f)
        << "not firing, the gun eases back to rest";
}

TEST_F(Combat, APointBesideOrBehindARayIsInfinitelyFarFromIt) {
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_FLOAT_EQ(Shooting::DistanceToLine(ray, {3, 0, 4}), 3.0f);
    EXPECT_EQ(Shooting::DistanceToLine(ray, {3, 0, 0}), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Shooting::DistanceToLine(ray, {0, 0, -4}), std::numeric_limits<float>::infinity());
}

// The target test: reach about the mount, range along the barrel, a clear line, and the order
// of the roster when two compete.
TEST_F(Combat, TheTargetTestTakesTheFirstEnemyInReachRangeAndSight) {
    Weapon& w = gun();
    EXPECT_FALSE(shooting().FocusedDroneTest().obj) << "no enemy";

    GameObject& behind = Enemy(-6.0f);
    GameObject& beside = Enemy(0.5f, 10.0f);  // 87 degrees off the mount's axis, beyond its 60
    Roster();
    EXPECT_FALSE(shooting().FocusedDroneTest().obj) << "behind and beside are out of reach";
    scene().Destroy(behind);
    scene().Destroy(beside);
    Frames(1);

    GameObject& far = Enemy(20.0f);
    Roster();
    const Vector3 barrel = w.emitter->GetTransform().GetForward();
    const float a = Vector3::Dot(barrel, far.GetTransform().GetPosition() - Muzzle());
    w.range = a;
    EXPECT_EQ(shooting().FocusedDroneTest().obj.Get(), &Network(far)) << "at the range exactly";
    w.range = std::nextafter(a, 0.0f);
    EXPECT_FALSE(shooting().FocusedDroneTest().obj) << "past the range";
    w.range = 50.0f;

    // Something in the line: at 0.79 of the way it hides the target, at 0.81 not.
    const Vector3 from = drone().GetTransform().GetPosition();
    const Vector3 target = far.GetTransform().GetPosition();
    const Vector3 along = (target - Muzzle()).Normalized();
    for (const auto& [share, hidden] : {std::pair{0.79f, true}, std::pair{0.81f, false}}) {
        GameObject& wall = scene().CreateObject("Wall");
        const float distance = share * (target - Muzzle()).Magnitude();
        wall.GetTransform().SetPositionAndRotation(from + along * (distance + 0.05f), Quaternion::LookRotation(along));
        wall.AddComponent<BoxCollider>().SetSize({4.0f, 4.0f, 0.1f});
        EXPECT_EQ(!shooting().FocusedDroneTest().obj, hidden) << share;
        scene().Destroy(wall);
        Frames(1);
    }
}

TEST_F(Combat, AnAcceptedTargetIsReplacedOnlyByOneNearerOnBothCounts) {
    // E1 first in the roster; E2 nearer along the barrel but farther from the mount's axis.
    GameObject& e1 = Enemy(12.0f, 0.2f);
    GameObject& e2 = Enemy(8.0f, 1.5f);
    Roster();
    ASSERT_EQ(counter().ActiveTeamB[0].Get(), &Network(e1));
    EXPECT_EQ(shooting().FocusedDroneTest().obj.Get(), &Network(e1));
    // E3, nearer on both counts, takes over.
    GameObject& e3 = Enemy(6.0f, 0.1f);
    Roster();
    EXPECT_EQ(shooting().FocusedDroneTest().obj.Get(), &Network(e3));
    (void)e2;
}

// Outside the accuracy cone the gun turns but holds its fire; inside it fires and marks the
// target's display. (The fire control commands only in a room, so its steps are taken here.)
TEST_F(Combat, TheGunFiresOnlyInsideItsAccuracyCone) {
    GameObject& enemy = Enemy(10.0f, 0.0f);
    Roster();
    Weapon& w = gun();
    w.accuracy = 0.4f;
    // The barrel turned away by 2 degrees: in reach, not in the cone.
    w.rotationJoint->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 2.0f, 0.0f));
    FocusedDroneInfo info = shooting().FocusedDroneTest();
    EXPECT_EQ(info.obj.Get(), &Network(enemy));
    EXPECT_FALSE(info.shoot);
    w.FocusAt(&enemy);
    info = shooting().FocusedDroneTest();
    EXPECT_TRUE(info.shoot);
}

TEST_F(Combat, ADestroyedRosterEntryEndsTheWalkWithTheBestSoFar) {
    GameObject& first = Enemy(10.0f);
    GameObject& gone = Enemy(5.0f);
    GameObject& last = Enemy(4.0f);
    Roster();
    scene().Destroy(gone);
    EXPECT_EQ(shooting().FocusedDroneTest().obj.Get(), &Network(first));
    EXPECT_TRUE(log->Contains("Shit happens"));
    (void)last;
}

// The debug view's guides: the barrel and mount rays, and for each enemy weighed its three
// segments. Nothing is kept while the view is off, the choice is the same either way, and a frame
// forgets them.
TEST_F(Combat, TheDebugViewDrawsTheAimGuidesAndChangesNothing) {
    GameObject& first = Enemy(10.0f, 0.5f);
    GameObject& second = Enemy(20.0f, 1.0f);
    Roster();
    DebugLines& lines = app.GetDebugLines();
    const FocusedDroneInfo off = shooting().FocusedDroneTest();
    EXPECT_TRUE(lines.Segments().empty());

    lines.SetEnabled(true);
    const FocusedDroneInfo on = shooting().FocusedDroneTest();
    EXPECT_EQ(on.obj.Get(), off.obj.Get());
    EXPECT_EQ(on.shoot, off.shoot);
    const std::vector<DebugLines::Segment>& s = lines.Segments();
    ASSERT_EQ(s.size(), 2u + 3u * 2u);
    const Vector3 forward = gun().emitter->GetTransform().GetForward().Normalized();
    EXPECT_EQ(s[0].color, Color::Red());
    EXPECT_NEAR(Vector3::Distance(s[0].from, Muzzle()), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(s[0].to, Muzzle() + forward * 50.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(s[1].from, s[1].to), 50.0f, 1e-3f);
    for (int k = 0; k < 2; ++k) {
        const Vector3 p = (k == 0 ? first : second).GetTransform().GetPosition();
        const DebugLines::Segment& aim = s[2 + 3 * k];
        const DebugLines::Segment& reach = s[3 + 3 * k];
        const DebugLines::Segment& offset = s[4 + 3 * k];
        const float a = Vector3::Dot(forward, p - Muzzle());
        // Up from the barrel ray's point nearest the target by the aim cone's half width there.
        EXPECT_NEAR(Vector3::Distance(aim.from, Muzzle() + forward * a), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(aim.to.y - aim.from.y, a * std::tan(gun().accuracy * 0.0174533f), 1e-4f) << k;
        EXPECT_GT(reach.from.y, reach.to.y) << k;
        EXPECT_EQ(offset.from, p) << k;
        EXPECT_EQ(offset.to, reach.from) << k;
        EXPECT_EQ(offset.color, Color::Green()) << k;
    }
    Frames(1);
    EXPECT_TRUE(lines.Segments().empty());
}

class Paintballs : public Combat {
protected:
    Paintball& Ball() {
        GameObject* o = scene().Instantiate("Paintball", {}, Quaternion::Identity());
        return *o->GetComponent<Paintball>();
    }
};

TEST_F(Paintballs, ABallLivesForItsRangeOverItsSpeed) {
    Paintball& ball = Ball();
    ball.ShootTranslating({0, 50, 0}, {1, 0, 0}, 10.0f, 10.0f, 20.0f);
    Seconds(1.9f);
    EXPECT_TRUE(ball.GetGameObject().IsActiveSelf());
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 19.0f, 0.3f);
    Seconds(0.2f);
    EXPECT_FALSE(ball.GetGameObject().IsActiveSelf());
}

// On a leg's arrival: an enemy drone as its destination is hit wherever it has gone; a
// layer-12 volume is hit only near the leg's end, on its parent's drone; a team-mate not at all.
TEST_F(Paintballs, ALegHitsWhatItWasAimedAt) {
    struct Case {
        const char* what;
        Team target;
        bool volume;
        float volumeOffset;
        bool damaged;
    } const cases[] = {
        {"an enemy drone, moved away meanwhile", Team::B, false, 0.0f, true},
        {"a team-mate", Team::A, false, 0.0f, false},
        {"a hit volume 0.9 from the leg's end", Team::A, true, 0.9f, true},
        {"a hit volume 1.1 from the leg's end", Team::A, true, 1.1f, false},
    };
    for (const Case& c : cases) {
        const Vector3 to{-10.0f, 20.0f, -150.0f};
        GameObject& drone = Copy(to, c.target);
        GameObject* destination = &drone;
        if (c.volume) {
            destination = &scene().CreateObject("Hit Volume", &drone.GetTransform());
            destination->SetLayer(12);
            destination->GetTransform().SetPosition(to + Vector3{c.volumeOffset, 0.0f, 0.0f});
        }
        Paintball& ball = Ball();
        ball.team = Team::A;
        ball.ShootRaycasting(to - Vector3{0, 0, 10}, to, 20.0f, 10.0f, destination, 40.0f);
        if (!c.volume) drone.GetTransform().SetPosition(to + Vector3{30, 0, 0});
        Seconds(0.6f);
        EXPECT_FALSE(ball.GetGameObject().IsActiveSelf()) << c.what;
        EXPECT_FLOAT_EQ(Network(drone).health, c.damaged ? 90.0f : 100.0f) << c.what;
    }
}

TEST_F(Paintballs, ALaunchRestartsABallInFlight) {
    Paintball& ball = Ball();
    ball.ShootTranslating({0, 50, 0}, {1, 0, 0}, 10.0f, 10.0f, 20.0f);
    Seconds(1.0f);
    ball.ShootTranslating({0, 60, 0}, {0, 0, 1}, 5.0f, 10.0f, 10.0f);
    Seconds(1.0f);
    const Vector3 at = ball.GetTransform().GetPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f) << "the old flight does not go on";
    EXPECT_NEAR(at.z, 5.0f, 0.15f);
    Seconds(0.9f);
    EXPECT_TRUE(ball.GetGameObject().IsActiveSelf()) << "its new range of 10 at 5 lasts 2 s";
    Seconds(0.2f);
    EXPECT_FALSE(ball.GetGameObject().IsActiveSelf());
}

// With no destination a leg ends in the air and the next goes on from there, its range reduced
// by the leg: the ball lives its total range over its speed however many legs it flies.
TEST_F(Paintballs, LegsWithoutADestinationFlyOnWithinTheirRange) {
    Paintball& ball = Ball();
    ball.ShootRaycasting({0, 80, 0}, {0, 80, 10}, 10.0f, 10.0f, nullptr, 30.0f);
    Seconds(1.5f);
    EXPECT_GT(ball.GetTransform().GetPosition().z, 10.0f) << "on its second leg";
    Seconds(1.4f);
    EXPECT_TRUE(ball.GetGameObject().IsActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(ball.GetGameObject().IsActiveSelf());
    // A leg of no length has nowhere to go.
    ball.ShootRaycasting({0, 80, 0}, {0, 80, 0}, 10.0f, 10.0f, nullptr, 30.0f);
    EXPECT_FALSE(ball.GetGameObject().IsActiveSelf());
}

TEST_F(Paintballs, TheTeamColoursTheBall) {
    Paintball& ball = Ball();
    ball.SetTeam(Team::B, Team::B);
    EXPECT_EQ(ball.meshRenderer->GetMaterial().color, (Color{0, 0, 1, 1}));
    ball.SetTeam(Team::B, Team::A);
    EXPECT_EQ(ball.meshRenderer->GetMaterial().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ball.GetTeam(), Team::B);
}

}  // namespace
}  // namespace qd::testing
