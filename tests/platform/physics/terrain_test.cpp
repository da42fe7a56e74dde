/*
 * Drops and throws small bodies onto a wavy heightfield and checks that they end up on it, not
 * under it. The fixture builds the ground once per test, and the tests use its sampled height both
 * to place bodies and to judge where they came to rest. One test drops boxes, spheres and capsules
 * from several heights; the other fires a drone at a slope and also checks the contact it was told
 * about.
 */
#include <cmath>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/physics/HeightfieldCollider.h"

namespace qd {
namespace {

// Rolling ground: 64 × 64 samples over 200 m, slopes up to about 8°.
class TerrainTest : public PhysicsFixture {
protected:
    // Samples lie 200 / 63, about 3.17 m, apart, with x running fastest in the array. The object
    // sits at the field's corner, so -100 centres the ground on the origin.
    TerrainTest() {
        std::vector<float> heights(64 * 64);
        for (int j = 0; j < 64; ++j) {
            for (int i = 0; i < 64; ++i) {
                const float x = 200.0f * float(i) / 63.0f, z = 200.0f * float(j) / 63.0f;
                heights[std::size_t(j) * 64 + std::size_t(i)] =
                    0.8f * std::sin(0.11f * x) * std::cos(0.07f * z) + 0.02f * x;
            }
        }
        GameObject& terrain = Object("Terrain", {-100.0f, 0.0f, -100.0f});
        field = &terrain.AddComponent<HeightfieldCollider>();
        field->SetHeights(64, 64, 200.0f, 200.0f, heights);
    }
    float Ground(Vector3 p) const { return field->SampleHeight(p.x, p.z); }

    HeightfieldCollider* field = nullptr;
};

struct DropCase {
    const char* name;
    float height;  // of the lowest point above the ground
};

class TerrainDropTest : public TerrainTest, public testing::WithParamInterface<DropCase> {};

// A drone's frame is a thin box: landing on an edge spins it, and Bullet's own triangle contacts
// would then let it slip under the terrain.
TEST_P(TerrainDropTest, DroppedBodiesComeToRestOnTheGroundNeverBelowIt) {
    std::vector<Rigidbody*> bodies;
    for (int k = 0; k < 24; ++k) {
        // Bodies stand about 6 m apart on a diagonal from (-60, -40) to (55, 40.5), inside the
        // field and clear of each other at the start.
        const float x = -60.0f + 5.0f * float(k), z = -40.0f + 3.5f * float(k);
        GameObject& o = Object("Body" + std::to_string(k), {});
        float lowest = 0.0f;
        switch (k % 3) {
            case 0:
                o.AddComponent<BoxCollider>().SetSize({0.3f, 0.05f + 0.05f * float(k % 2), 0.3f});
                lowest = 0.05f;
                break;
            case 1:
                o.AddComponent<SphereCollider>().SetRadius(0.1f);
                lowest = 0.1f;
                break;
            case 2: {
                auto& capsule = o.AddComponent<CapsuleCollider>();
                capsule.SetRadius(0.05f);
                capsule.SetHeight(0.4f);
                capsule.SetDirection(k % 2 ? 0 : 2);
                lowest = 0.05f;
                break;
            }
        }
        o.GetTransform().SetPositionAndRotation({x, field->SampleHeight(x, z) + lowest + GetParam().height, z},
                                                Quaternion::Euler(7.0f * float(k), 11.0f * float(k), 3.0f * float(k)));
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetMass(0.6f);
        // Without angular drag only contacts can slow the spin, which makes coming to rest harder.
        body.SetAngularDrag(0.0f);
        bodies.push_back(&body);
    }
    Frames(400);
    for (Rigidbody* body : bodies) {
        const Vector3 p = body->GetPosition();
        // These compare the body's centre, which rests above the surface: a sphere's by its 0.1 m
        // radius. The upper limit catches bodies that are still bouncing or hanging in the air.
        EXPECT_GT(p.y, Ground(p) - 0.02f) << body->GetGameObject().GetName();
        EXPECT_LT(p.y, Ground(p) + 0.35f) << body->GetGameObject().GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, TerrainDropTest,
                         testing::Values(DropCase{"Settled", 0.01f}, DropCase{"Hop", 0.2f},
                                         DropCase{"ThreeMetres", 3.0f}, DropCase{"TwentyMetres", 20.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TerrainTest, DroneDivingIntoAHillsideAtRacingSpeedStopsOnItAndHearsTheHit) {
    GameObject& drone = Box("Drone", {}, {0.3f, 0.1f, 0.3f}).GetGameObject();
    ContactRecorder& heard = drone.AddComponent<ContactRecorder>();
    const Vector3 target{20.0f, 0.0f, 10.0f};
    const Vector3 start{0.0f, Ground(target) + 15.0f, 0.0f};
    drone.GetTransform().SetPosition(start);
    Rigidbody& body = drone.AddComponent<Rigidbody>();
    body.SetMass(0.6f);
    // Aims from 15 m above the target's ground height straight at the target, about 27 m away, so
    // the drone arrives in roughly 0.7 s.
    body.SetVelocity((Vector3{target.x, Ground(target), target.z} - start).Normalized() * 40.0f);
    Frames(150);
    const Vector3 p = body.GetPosition();
    EXPECT_GT(p.y, Ground(p) - 0.02f);
    // Must stop the test here, as front() on an empty list is undefined.
    ASSERT_FALSE(heard.collisionNames.empty());
    EXPECT_EQ(heard.collisionNames.front(), "Terrain");
    // The reported speed has to be that of the approach, launched at 40 m/s, not what is left
    // after the hit.
    EXPECT_GT(heard.collisions.front().relativeVelocity.Magnitude(), 30.0f);
    // The normal points up out of the ground, and on slopes this gentle its y stays near 1.
    EXPECT_GT(heard.collisions.front().normal.y, 0.9f);
}

}  // namespace
}  // namespace qd
