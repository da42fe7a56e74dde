/*
 * Checks which cameras draw, where on the screen, in what order and which layers they show, by
 * looking for red and blue boxes in a small read-back frame. Each test builds a scene through the
 * shared fixture, draws it once and samples pixels or shares of an area. The colours tell the
 * boxes apart, so a colour in the wrong half shows that a viewport, a depth or a mask was not
 * respected.
 */
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::IsBlack;
using qd::testing::IsBlue;
using qd::testing::IsRed;
using qd::testing::Picture;

namespace {

class Cameras : public qd::testing::RenderTest {};

struct Hidden {
    const char* name;
    // Gets the parent as well as the camera, so that a case can hide the camera through its parent
    // alone.
    void (*hide)(GameObject& camera, GameObject& parent);
};

class HiddenCamera : public qd::testing::RenderTest, public ::testing::WithParamInterface<Hidden> {};

TEST_P(HiddenCamera, DrawsNothing) {
    Build([](Scene& s) {
        GameObject& rig = s.CreateObject("Rig");
        GameObject& camera = CameraAt(s, {0, 0, 0});
        camera.GetTransform().SetParent(&rig.GetTransform());
        Box(s, {0, 0, 4}, {0.9f, 0.1f, 0.1f});
        // Runs after the box is placed straight ahead, so the hiding is what keeps the red out of
        // the picture.
        GetParam().hide(camera, rig);
    });
    const Picture p = Draw();
    EXPECT_DOUBLE_EQ(p.Share(0, 0, p.width, p.height, IsBlack), 1.0);
    // A black picture alone could also come from something drawn black; the count rules that out.
    EXPECT_EQ(renderer->LastStats().drawCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Render, HiddenCamera,
    ::testing::Values(Hidden{"Inactive", [](GameObject& c, GameObject&) { c.SetActive(false); }},
                      Hidden{"ParentInactive", [](GameObject&, GameObject& p) { p.SetActive(false); }},
                      Hidden{"Disabled",
                             [](GameObject& c, GameObject&) { c.GetComponent<Camera>()->SetEnabled(false); }},
                      Hidden{"EmptyRect",
                             [](GameObject& c, GameObject&) {
                                 c.GetComponent<Camera>()->rect = {0.2f, 0.2f, 0, 0};
                             }}),
    [](const ::testing::TestParamInfo<Hidden>& c) { return std::string(c.param.name); });

// Two cameras far apart, each with a box of its own ahead, side by side on the screen.
void SplitScene(Scene& s) {
    GameObject& left = CameraAt(s, {0, 0, 0});
    // The rect holds x, y, width and height as shares of the target: at 160 pixels wide this is
    // columns 0 to 79.
    left.GetComponent<Camera>()->rect = {0, 0, 0.5f, 1};
    Box(s, {0, 0, 4}, {0.9f, 0.1f, 0.1f});
    GameObject& right = CameraAt(s, {100, 0, 0});
    right.GetComponent<Camera>()->rect = {0.5f, 0, 0.5f, 1};
    Box(s, {100, 0, 4}, {0.1f, 0.15f, 0.9f});
}

TEST_F(Cameras, SplitViewportsDrawEachCameraInItsHalf) {
    Build(SplitScene);
    const Picture p = Draw(160, 120);
    // These are the centres of the two halves, each 80 by 120, where each camera sees its own box.
    EXPECT_TRUE(IsRed(p.At(40, 60)));
    EXPECT_TRUE(IsBlue(p.At(120, 60)));
    EXPECT_EQ(p.Share(80, 0, 160, 120, IsRed), 0.0);
    EXPECT_EQ(p.Share(0, 0, 80, 120, IsBlue), 0.0);
    // The half keeps the box square rather than squeezed: it spans as many columns as rows.
    int columns = 0, rows = 0;
    // Both counts run through the centre of the left half, so they measure the box's full width
    // and height; 3 pixels are allowed for edges.
    for (int x = 0; x < 80; ++x) columns += IsRed(p.At(x, 60)) ? 1 : 0;
    for (int y = 0; y < 120; ++y) rows += IsRed(p.At(40, y)) ? 1 : 0;
    EXPECT_NEAR(columns, rows, 3);
}

// A full-screen camera looking at the red box, drawn before or after the two halves.
class CameraDepth : public qd::testing::RenderTest, public ::testing::WithParamInterface<float> {};

TEST_P(CameraDepth, DeeperCamerasDrawOverShallowerOnes) {
    const float depth = GetParam();
    Build([&](Scene& s) {
        SplitScene(s);
        // The halves keep their default depth, which has to lie between the two values tested, 5
        // and -5.
        CameraAt(s, {0, 0, 0}).GetComponent<Camera>()->depth = depth;
    });
    const Picture p = Draw(160, 120);
    const bool overTheHalves = depth > 0.0f;
    // Column 80 is the middle of the full view but the left edge of the right half, so it is red
    // only when the full-screen camera draws last.
    EXPECT_EQ(IsRed(p.At(80, 60)), overTheHalves);
    EXPECT_EQ(IsBlue(p.At(120, 60)), !overTheHalves);
}

INSTANTIATE_TEST_SUITE_P(Render, CameraDepth, ::testing::Values(5.0f, -5.0f));

}  // namespace

// Two boxes side by side, the right one on layer 8, seen by one camera that leaves layer 8 out
// and by another that shows everything.
TEST_F(Cameras, ACameraShowsOnlyTheLayersOfItsCullingMask) {
    Build([](Scene& s) {
        GameObject& masked = CameraAt(s, {0, 0, 0});
        masked.GetComponent<Camera>()->rect = {0, 0, 0.5f, 1};
        // Clears bit 8 and keeps the other 31, so the red box, left on its default layer, still
        // shows.
        masked.GetComponent<Camera>()->cullingMask = ~(1u << 8);
        Box(s, {-0.8f, 0, 4}, {0.9f, 0.1f, 0.1f});
        Box(s, {0.8f, 0, 4}, {0.1f, 0.15f, 0.9f}).SetLayer(8);
        // Same place and direction as the masked camera, so only the mask can explain a box
        // missing from the left half.
        GameObject& all = CameraAt(s, {0, 0, 0});
        all.GetComponent<Camera>()->rect = {0.5f, 0, 0.5f, 1};
    });
    const Picture p = Draw(320, 120);
    // Each half is 160 by 120, so 0.02 asks for more than 384 of its 19200 pixels, well above a
    // few stray ones.
    EXPECT_GT(p.Share(0, 0, 160, 120, IsRed), 0.02);
    EXPECT_EQ(p.Share(0, 0, 160, 120, IsBlue), 0.0);
    EXPECT_GT(p.Share(160, 0, 320, 120, IsRed), 0.02);
    EXPECT_GT(p.Share(160, 0, 320, 120, IsBlue), 0.02);
}
