/*
 * Checks that a transform's world pose stays consistent with its local pose and its parents
 * through moves, turns, scaling and reparenting, and that a weak handle notices when its object is
 * destroyed. The fixture loads an empty scene, and each test builds its own small hierarchy in it.
 * Many tests read a value, change something above or on the transform, then read again, so a stale
 * stored result would show up as a failure.
 */
#include <gtest/gtest.h>

#include "platform/core/App.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"

using namespace qd;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct TransformTest : testing::Test {
    TransformTest() {
        app.RegisterScene("s", [](Scene&) {});
        app.LoadScene("s");
    }
    Scene& scene() { return *app.GetActiveScene(); }
    App app;
};

}  // namespace

TEST_F(TransformTest, ChildFollowsParentPoseAndScale) {
    Transform& parent = scene().CreateObject("p").GetTransform();
    Transform& child = scene().CreateObject("c", &parent).GetTransform();
    child.SetLocalPosition({0, 0, 2});
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // The local (0, 0, 2) is doubled by the parent's scale to (0, 0, 4), turned by the yaw of 90
    // to (4, 0, 0), then moved by (10, 0, 0).
    ExpectNear(child.GetPosition(), {14, 0, 0});
    ExpectNear(child.GetForward(), {1, 0, 0});
    ExpectNear(child.GetLossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.GetPosition()), {0, 0, 2});

    child.SetPosition({10, 5, 0});
    // Going back, (10, 5, 0) less the parent's position is (0, 5, 0); the yaw leaves y alone and
    // the scale halves it to 2.5.
    ExpectNear(child.GetLocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPose) {
    Transform& a = scene().CreateObject("a").GetTransform();
    Transform& b = scene().CreateObject("b").GetTransform();
    Transform& item = scene().CreateObject("item").GetTransform();
    a.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    b.SetPositionAndRotation({-5, 0, 0}, Quaternion::Euler(30, 0, 0));
    item.SetPositionAndRotation({4, 4, 4}, Quaternion::Euler(10, 20, 30));

    item.SetParent(&a);
    ExpectNear(item.GetPosition(), {4, 4, 4});
    item.SetParent(&b);
    ExpectNear(item.GetPosition(), {4, 4, 4});
    // Rotations are compared by the angle between them, since q and -q differ in their components
    // yet turn the same way.
    EXPECT_NEAR(Quaternion::Angle(item.GetRotation(), Quaternion::Euler(10, 20, 30)), 0.0f, 1e-2f);
    item.SetParent(nullptr);
    // Without a parent, local and world space coincide, so the kept world position must now read
    // as the local one.
    ExpectNear(item.GetLocalPosition(), {4, 4, 4});

    // A parent cannot become its own descendant.
    item.SetParent(&a);
    a.SetParent(&item);
    // The refused call leaves a where it was, at the root.
    EXPECT_EQ(a.GetParent(), nullptr);
}

TEST_F(TransformTest, EulerAnglesAreReportedInZeroTo360) {
    Transform& t = scene().CreateObject("t").GetTransform();
    t.SetEulerAngles({-10, -90, 0});
    EXPECT_NEAR(t.GetEulerAngles().x, 350.0f, 1e-3f);
    EXPECT_NEAR(t.GetEulerAngles().y, 270.0f, 1e-3f);
    t.SetLocalEulerAngles({0, 0, 15});
    EXPECT_NEAR(t.GetLocalEulerAngles().z, 15.0f, 1e-3f);
}

// The angles are worked out once per pose; every way the pose can change must be seen.
TEST_F(TransformTest, EulerAnglesFollowEveryChangeAboveAndOfTheirOwn) {
    Transform& grand = scene().CreateObject("g").GetTransform();
    Transform& parent = scene().CreateObject("p", &grand).GetTransform();
    Transform& child = scene().CreateObject("c", &parent).GetTransform();
    Transform& other = scene().CreateObject("o").GetTransform();
    other.SetEulerAngles({0, 0, 30});
    // Reading before each change matters: it gives the child a chance to store its angles, so a
    // missed update would return the old ones.
    ExpectNear(child.GetEulerAngles(), {0, 0, 0}, 1e-3f);
    child.SetLocalEulerAngles({0, 10, 0});
    ExpectNear(child.GetEulerAngles(), {0, 10, 0}, 1e-3f);
    parent.SetLocalEulerAngles({0, 20, 0});
    ExpectNear(child.GetEulerAngles(), {0, 30, 0}, 1e-3f);
    // Twice above without a read in between, then once more: each is seen.
    grand.SetLocalEulerAngles({0, 5, 0});
    grand.SetLocalEulerAngles({0, 15, 0});
    // Yaws about the same axis add up: 15 + 20 + 10 = 45.
    ExpectNear(child.GetEulerAngles(), {0, 45, 0}, 1e-3f);
    parent.SetLocalEulerAngles({0, 0, 0});
    ExpectNear(child.GetEulerAngles(), {0, 25, 0}, 1e-3f);
    child.SetParent(&other, false);  // keeps its local turn of 10 under a parent rolled by 30
    // A roll and a yaw do not add axis by axis, so the expected angles come from the product of
    // parent and local rotation.
    ExpectNear(child.GetEulerAngles(), (other.GetRotation() * Quaternion::Euler(0, 10, 0)).EulerAngles(), 1e-3f);
    child.SetParent(nullptr, false);
    ExpectNear(child.GetEulerAngles(), {0, 10, 0}, 1e-3f);
}

TEST_F(TransformTest, PoseVersionGrowsWhenAnythingAboveMoves) {
    Transform& parent = scene().CreateObject("p").GetTransform();
    Transform& child = scene().CreateObject("c", &parent).GetTransform();
    const auto before = child.PoseVersion();
    (void)child.GetPosition();
    parent.SetPosition({1, 0, 0});
    EXPECT_GT(child.PoseVersion(), before);
    const auto after = child.PoseVersion();
    (void)child.GetPosition();
    // Reading the position must not count as a change, or code that compares versions would see
    // movement where there was none.
    EXPECT_EQ(child.PoseVersion(), after);
}

TEST_F(TransformTest, WeakHandlesReadAbsentOnceTheObjectIsGone) {
    GameObject& o = scene().CreateObject("o");
    Ref<GameObject> ref(o);
    EXPECT_EQ(ref.Get(), &o);
    scene().Destroy(o);
    // Destruction is checked after a full frame has run. From here on o must not be used; the
    // checks below touch just the handle.
    app.RunFrame(0.02f);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
}
