/*
 * Draws a red box in front of a camera and checks where it lands on the picture. Each test builds
 * a scene, draws it, and only then reads pixels or the renderer's figures. The parameterised cases
 * reduce the centre of the red pixels to a side of the picture, so they pin down axes and turning
 * senses, not exact positions.
 */
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::Picture;

namespace {

class Placement : public qd::testing::RenderTest {};

TEST_F(Placement, BoxStraightAheadFillsTheMiddleUnderTheSky) {
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        Box(s, {0, 0, 4}, {0.9f, 0.1f, 0.1f});
    });
    const Picture p = Draw();
    EXPECT_TRUE(qd::testing::IsRed(p.At(80, 60)));
    EXPECT_TRUE(qd::testing::IsSky(p.At(80, 2)));
    EXPECT_TRUE(qd::testing::IsSky(p.At(2, 60)));
    EXPECT_TRUE(qd::testing::IsSky(p.At(157, 60)));
    EXPECT_GT(renderer->LastStats().drawCalls, 0);
    EXPECT_GT(renderer->LastStats().triangles, 0);
}

struct Where {
    const char* name;
    Quaternion cameraRotation;
    Vector3 box;
    int dx;  // -1 left of the middle, 0 at it, 1 right
    int dy;  // -1 above, 0 at it, 1 below (rows count from the top)
};

class PlacementCase : public qd::testing::RenderTest, public ::testing::WithParamInterface<Where> {};

TEST_P(PlacementCase, LandsWhereTheCameraSeesIt) {
    const Where w = GetParam();
    Build([&](Scene& s) {
        CameraAt(s, {0, 0, 0}, w.cameraRotation);
        Box(s, w.box, {0.9f, 0.1f, 0.1f}, 0.8f);
    });
    const Picture p = Draw();
    double x = 0, y = 0;
    // Without a red pixel there is no centre to judge, so the test stops here.
    ASSERT_TRUE(p.Centroid(qd::testing::IsRed, x, y)) << "the box is not on screen";
    // Eight pixels either way still count as the middle. Around 79.5, the middle of columns 0 to
    // 159, x = 85 gives 0, 90 gives 1 and 70 gives -1.
    const auto side = [](double v, double middle) { return v < middle - 8 ? -1 : v > middle + 8 ? 1 : 0; };
    EXPECT_EQ(side(x, 79.5), w.dx) << "x " << x;
    EXPECT_EQ(side(y, 59.5), w.dy) << "y " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Render, PlacementCase,
    ::testing::Values(Where{"Ahead", Quaternion::Identity(), {0, 0, 6}, 0, 0},
                      Where{"Right", Quaternion::Identity(), {2, 0, 6}, 1, 0},
                      Where{"Left", Quaternion::Identity(), {-2, 0, 6}, -1, 0},
                      Where{"Above", Quaternion::Identity(), {0, 1.6f, 6}, 0, -1},
                      Where{"Below", Quaternion::Identity(), {0, -1.6f, 6}, 0, 1},
                      // Turned right (positive yaw), the camera looks along +x.
                      Where{"TurnedRight", Quaternion::Euler(0, 90, 0), {6, 0, 0}, 0, 0},
                      Where{"TurnedRightSeesForwardOnItsLeft", Quaternion::Euler(0, 90, 0), {6, 0, 2}, -1, 0},
                      // Positive pitch lowers the nose.
                      Where{"NoseDown", Quaternion::Euler(30, 0, 0), {0, -3, 5.196f}, 0, 0},
                      // Rolled right (right side down), what lies to the right shows at the top.
                      Where{"RolledRightSeesRightAbove", Quaternion::Euler(0, 0, -90), {2, 0, 6}, 0, -1}),
    [](const ::testing::TestParamInfo<Where>& c) { return std::string(c.param.name); });

}  // namespace
