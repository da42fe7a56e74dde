#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CopyFixture.h"
#include "battle/DroneState.h"
#include "platform/net/StateStream.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PropellerSpin.h"
#include "scene/CrashDetector.h"

namespace qd::testing {
namespace {

class Stream : public CopyFixture {
protected:
    // What the owner's drone writes when the service asks for it.
    static std::vector<std::uint8_t> Written(DroneNetwork& drone) {
        std::vector<std::uint8_t> bytes;
        StateStream out(bytes);
        drone.OnStateStream(out, {});
        return bytes;
    }
    static void Deliver(DroneNetwork& copy, const std::vector<std::uint8_t>& bytes, double sentServerTime = 0.0) {
        StateStream in(bytes);
        copy.OnStateStream(in, {sentServerTime, 2});
    }
    static std::vector<std::uint8_t> Bytes(const DroneState& s, DroneState::Parts parts = {}) {
        std::vector<std::uint8_t> bytes;
        StateStream out(bytes);
        s.Write(out, parts);
        return bytes;
    }
    static DroneState At(Vector3 position, Vector3 direction = {}) {
        DroneState s;
        s.health = 80;
        s.position = position;
        s.direction = direction;
        return s;
    }
    Vector3 Near() const { return {-30.0f, 3.0f, -172.0f}; }
    // Every part of the copy, cameras and all, at a place that is a number.
    static void ExpectPartsInPlace(const GameObject& copy) {
        std::vector<const Transform*> parts{&copy.GetTransform()};
        while (!parts.empty()) {
            const Transform* t = parts.back();
            parts.pop_back();
            const Vector3 p = t->GetPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t->GetGameObject().GetName();
            parts.insert(parts.end(), t->Children().begin(), t->Children().end());
        }
    }
};

// The owner's values as every other member takes them: health cut to a whole number, each
// Euler angle to a byte of 1/255 of a turn.
TEST_F(Stream, HealthArrivesWholeAndAnglesInStepsOfAByte) {
    struct Case {
        float health;
        float yaw;
        float arrivingHealth;
        int byte;
        float arrivingYaw;
    } const cases[] = {
        {99.6f, 359.9f, 99.0f, 254, 358.59f},
        {0.5f, 1.5f, 0.0f, 1, 1.41f},
        {100.0f, 0.0f, 100.0f, 0, 0.0f},
        {37.2f, 180.0f, 37.0f, 127, 179.29f},
    };
    for (const Case& c : cases) {
        GameObject& copy = Copy(Near());
        own().health = c.health;
        // The yaw carries the angle: a pitch reads within ±90 and could not hold 359.9.
        drone().GetTransform().SetEulerAngles({0.0f, c.yaw, 0.0f});
        const auto bytes = Written(own());
        // Integer, flag, two vectors of three floats, three bytes: 32 bytes of values.
        ASSERT_EQ(bytes.size(), 32u);
        EXPECT_EQ(bytes[30], c.byte) << c.yaw;
        Deliver(Network(copy), bytes);
        EXPECT_EQ(Network(copy).health, c.arrivingHealth) << c.health;
        EXPECT_NEAR(copy.GetTransform().GetEulerAngles().y, c.arrivingYaw, 0.01f) << c.yaw;
    }
}

TEST_F(Stream, TheScaleFlagAddsASixthValueAtTheEnd) {
    GameObject& copy = Copy(Near());
    own().m_SynchronizeScale = true;
    Network(copy).m_SynchronizeScale = true;
    drone().GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});
    const auto bytes = Written(own());
    ASSERT_EQ(bytes.size(), 44u);
    Deliver(Network(copy), bytes);
    EXPECT_FLOAT_EQ(copy.GetTransform().GetLocalScale().y, 0.2f);
}

// A copy flies on its owner's stream alone: no body, flight model, crash detector, propeller
// spin, on-board cameras or sound of its own, under "Ghost drones" on layer 10.
TEST_F(Stream, ARemoteCopyIsAPuppet) {
    GameObject& copy = Copy(Near());
    Frames(1);
    EXPECT_EQ(copy.GetTransform().GetParent(), &scene().Find("Ghost drones")->GetTransform());
    EXPECT_TRUE(copy.CompareTag("Ghost drone"));
    EXPECT_FALSE(copy.GetComponent<Rigidbody>());
    EXPECT_FALSE(copy.GetComponent<DroneController>());
    EXPECT_FALSE(copy.GetComponent<CrashDetector>());
    EXPECT_FALSE(copy.GetComponent<PropellerSpin>());
    for (const char* child : {"drone_sound", "FixRotation/FPV", "FixRotation/BFPV"})
        EXPECT_FALSE(copy.GetTransform().Find(child)->GetGameObject().IsActiveSelf()) << child;
    for (GameObject* o : {&copy, &copy.GetTransform().Find("FixRotation/FPV")->GetGameObject(),
                          &copy.GetTransform().Find("WeaponHolder/Weapon")->GetGameObject()})
        EXPECT_EQ(o->GetLayer(), 10) << o->GetName();
    EXPECT_TRUE(log->Contains("(Racing Drone) Initialized as other"));
    // The player's own keeps all of it.
    EXPECT_TRUE(drone().GetComponent<Rigidbody>());
    EXPECT_TRUE(drone().GetTransform().Find("drone_sound")->GetGameObject().IsActiveSelf());
    EXPECT_EQ(drone().GetLayer(), 0);
}

// The first read puts the copy in place; later ones close the gap a fifteenth at a time, one
// step per frame, then rest; a write sent 0.2 s ago is carried 0.2 displacements further.
TEST_F(Stream, TheFirstReadSnapsAndLaterOnesAreCaughtUpInFifteenFrames) {
    GameObject& copy = Copy(Near());
    Frames(1);
    const Vector3 start{-20.0f, 4.0f, -150.0f};
    Deliver(Network(copy), Bytes(At(start)));
    EXPECT_EQ(copy.GetTransform().GetPosition(), start);
    Frames(3);
    EXPECT_EQ(copy.GetTransform().GetPosition(), start) << "it rests at its target";

    // The unconnected service reads 0 on its clock: a write stamped -0.2 is 0.2 s old.
    Deliver(Network(copy), Bytes(At(start + Vector3{3.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f})), -0.2);
    const Vector3 target = start + Vector3{3.3f, 0.0f, 0.0f};
    Frames(1);
    EXPECT_NEAR(copy.GetTransform().GetPosition().x, start.x + 3.3f / 15.0f, 1e-4f);
    Frames(13);
    EXPECT_LT(Vector3::Distance(copy.GetTransform().GetPosition(), target), 0.25f);
    Frames(1);
    EXPECT_LT(Vector3::Distance(copy.GetTransform().GetPosition(), target), 1e-4f);
    Frames(5);
    EXPECT_LT(Vector3::Distance(copy.GetTransform().GetPosition(), target), 1e-4f);
}

// What no drone can be is left out and counted: the copy stays where it was, as it was.
TEST_F(Stream, AStateNoDroneCanBeInIsDroppedAndCounted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        DroneState state;
        std::size_t cut = 0;  // bytes taken off the end
    };
    DroneState overHealed = At({-20, 4, -150});
    overHealed.health = 101;
    const Case cases[] = {
        {"a position that is not a number", At({nan, 4, -150})},
        {"an endless displacement", At({-20, 4, -150}, {inf, 0, 0})},
        {"a place far off the map", At({5000, 4, -150})},
        {"a leap no drone makes between writes", At({-20, 4, -150}, {0, 500, 0})},
        {"more than full health", overHealed},
        {"a write cut short", At({-20, 4, -150}), 3},
    };
    GameObject& copy = Copy(Near());
    Deliver(Network(copy), Bytes(At(Near())));
    std::uint64_t dropped = 0;
    for (const Case& c : cases) {
        auto bytes = Bytes(c.state);
        bytes.resize(bytes.size() - c.cut);
        Deliver(Network(copy), bytes);
        EXPECT_EQ(Network(copy).DroppedStates(), ++dropped) << c.what;
        EXPECT_EQ(Network(copy).health, 80.0f) << c.what;
        EXPECT_EQ(copy.GetTransform().GetPosition(), Near()) << c.what;
    }
    Frames(2);
    EXPECT_EQ(copy.GetTransform().GetPosition(), Near());
    // The next sound write is taken again.
    Deliver(Network(copy), Bytes(At(Near() + Vector3{0, 1, 0})));
    Frames(20);
    EXPECT_LT(Vector3::Distance(copy.GetTransform().GetPosition(), Near() + Vector3{0, 1, 0}), 1e-4f);
}

// A copy announced at a place no map has waits at the origin for its first state, and nothing
// of it moves past the largest float meanwhile.
TEST_F(Stream, ACopyMadeOffEveryMapWaitsAtTheOrigin) {
    const Vector3 places[] = {{0.0f, -2.15e38f, 8.0f}, {1.99e6f, 3.0f, -172.0f}, {-30.0f, 3.0f, 3e38f}};
    for (const Vector3& at : places) {
        GameObject& copy = Copy(at);
        EXPECT_EQ(copy.GetTransform().GetPosition(), Vector3::Zero()) << at.y;
        Frames(3);
        ExpectPartsInPlace(copy);
        Deliver(Network(copy), Bytes(At(Near())));
        EXPECT_EQ(copy.GetTransform().GetPosition(), Near());
    }
}

// With the scale in the stream, a scale no drone has is left out too: one too small to undo
// would put the copy's parts past the largest float.
TEST_F(Stream, AScaleNoDroneHasIsDroppedAndThePartsStayInPlace) {
    GameObject& copy = Copy(Near());
    Network(copy).m_SynchronizeScale = true;
    const DroneState::Parts withScale{true, true, true};
    DroneState sane = At(Near());
    sane.scale = {0.2f, 0.2f, 0.2f};
    Deliver(Network(copy), Bytes(sane, withScale));
    ASSERT_EQ(Network(copy).DroppedStates(), 0u);
    const struct {
        const char* what;
        Vector3 scale;
    } cases[] = {
        {"none at all", {0.0f, 0.2f, 0.2f}},
        {"turned inside out", {0.2f, -0.2f, 0.2f}},
        {"too small to undo", {1.4e-43f, 1.7e-7f, 1.7e-7f}},
        {"a giant's", {900.0f, 900.0f, 900.0f}},
    };
    std::uint64_t dropped = 0;
    for (const auto& c : cases) {
        DroneState s = At(Near());
        s.scale = c.scale;
        Deliver(Network(copy), Bytes(s, withScale));
        EXPECT_EQ(Network(copy).DroppedStates(), ++dropped) << c.what;
        EXPECT_FLOAT_EQ(copy.GetTransform().GetLocalScale().x, 0.2f) << c.what;
    }
    Frames(5);
    ExpectPartsInPlace(copy);
}

// Between 0 and 1 the owner's drone still flies and counts as alive at home, while every copy
// of it arrives dead and is switched off.
TEST_F(Stream, HealthUnderOneIsDeathToTheCopiesOnly) {
    GameObject& copy = Copy(Near());
    own().health = 0.5f;
    Deliver(Network(copy), Written(own()));
    EXPECT_FALSE(copy.IsActiveSelf());
    EXPECT_TRUE(drone().IsActiveSelf());
    counter().UpdateTeams();
    EXPECT_EQ(counter().DeadTeamB.size(), 1u);
    EXPECT_EQ(counter().ActiveTeamA.size(), 1u) << "the own drone";
}

}  // namespace
}  // namespace qd::testing
