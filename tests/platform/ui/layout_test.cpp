/*
 * Checks where elements end up on the screen. An element's rect comes from its parent's rect and
 * its anchors, with offsets and sizes multiplied by the canvas scale, and its transform sits on
 * the pivot. The scale blends the screen's width and height ratios to a 1280 x 720 reference.
 * Tests change the screen, the canvas or an element and compare the resulting rects, some after a
 * frame and others without one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

using namespace qd;
using namespace qd::testing_ui;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// Screen size and expected rect are in pixels, position and size in canvas units before scaling.
// The expected rect lists x and y of the lower-left corner, then width and height.
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    float match;
    Vector2 anchorMin, anchorMax, position, size, pivot;
    Rect expected;
};

class LayoutTable : public UiTest, public testing::WithParamInterface<LayoutCase> {};

// Traced for the right column: the anchors span x 1280..1280 and y 0..720, so the size is 0 + 300
// by 720 - 100. The pivot goes to x 1280 - 5 = 1275 and y 360; taking off 1 * 300 and 0.5 * 620
// gives the corner (975, 50).
TEST_P(LayoutTable, PlacesTheElementAndItsTransformPivot) {
    const LayoutCase& c = GetParam();
    app.GetDevice().SetScreenSize(c.screenW, c.screenH);
    canvas->matchWidthOrHeight = c.match;
    GameObject& o = Element("e", nullptr, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    const RectTransform& rt = *o.GetComponent<RectTransform>();

    ExpectRect(rt.GetScreenRect(), c.expected, c.name);
    // The transform is the pivot's screen position.
    const Vector3 at = o.GetTransform().GetPosition();
    EXPECT_NEAR(at.x, c.expected.x + c.pivot.x * c.expected.width, 0.01f) << c.name;
    EXPECT_NEAR(at.y, c.expected.y + c.pivot.y * c.expected.height, 0.01f) << c.name;
    EXPECT_EQ(at.z, 0.0f);
}

constexpr float kWide = 720.0f / 1280.0f;  // match width on a portrait screen
constexpr float kTall = 1280.0f / 720.0f;  // match height on a portrait screen

// Negative sizes on stretched anchors act as margins: -40 on a 1280 wide screen leaves 1240, with
// 20 on each side of it. At double size the pivot goes to x 1280 + 10 * 2 = 1300, and half of the
// 200 width to its left is 1200.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutTable,
    testing::Values(
        LayoutCase{"centre landscape",
                   1280,
                   720,
                   0.5f,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 50},
                   {0.5f, 0.5f},
                   {590, 335, 100, 50}},
        LayoutCase{"centre portrait",
                   720,
                   1280,
                   0.5f,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 50},
                   {0.5f, 0.5f},
                   {310, 615, 100, 50}},
        LayoutCase{
            "lower left landscape", 1280, 720, 0.5f, {0, 0}, {0, 0}, {20, 30}, {200, 100}, {0, 0}, {20, 30, 200, 100}},
        LayoutCase{
            "lower left portrait", 720, 1280, 0.5f, {0, 0}, {0, 0}, {20, 30}, {200, 100}, {0, 0}, {20, 30, 200, 100}},
        LayoutCase{"upper right landscape",
                   1280,
                   720,
                   0.5f,
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 40},
                   {1, 1},
                   {1170, 670, 100, 40}},
        LayoutCase{"upper right portrait",
                   720,
                   1280,
                   0.5f,
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 40},
                   {1, 1},
                   {610, 1230, 100, 40}},
        LayoutCase{"stretch with margins landscape",
                   1280,
                   720,
                   0.5f,
                   {0, 0},
                   {1, 1},
                   {0, 0},
                   {-40, -20},
                   {0.5f, 0.5f},
                   {20, 10, 1240, 700}},
        LayoutCase{"stretch with margins portrait",
                   720,
                   1280,
                   0.5f,
                   {0, 0},
                   {1, 1},
                   {0, 0},
                   {-40, -20},
                   {0.5f, 0.5f},
                   {20, 10, 680, 1260}},
        LayoutCase{
            "bottom bar landscape", 1280, 720, 0.5f, {0, 0}, {1, 0}, {0, 0}, {0, 80}, {0.5f, 0}, {0, 0, 1280, 80}},
        LayoutCase{"bottom bar portrait", 720, 1280, 0.5f, {0, 0}, {1, 0}, {0, 0}, {0, 80}, {0.5f, 0}, {0, 0, 720, 80}},
        LayoutCase{"right column, offset pivot",
                   1280,
                   720,
                   0.5f,
                   {1, 0},
                   {1, 1},
                   {-5, 0},
                   {300, -100},
                   {1, 0.5f},
                   {975, 50, 300, 620}},
        // Scale 2: offsets and sizes double, anchors do not move.
        LayoutCase{"centre at double size",
                   2560,
                   1440,
                   0.5f,
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 0},
                   {100, 50},
                   {0.5f, 0.5f},
                   {1200, 670, 200, 100}},
        LayoutCase{"lower left matching width",
                   720,
                   1280,
                   0.0f,
                   {0, 0},
                   {0, 0},
                   {20, 30},
                   {200, 100},
                   {0, 0},
                   {20 * kWide, 30 * kWide, 200 * kWide, 100 * kWide}},
        LayoutCase{"stretch matching height",
                   720,
                   1280,
                   1.0f,
                   {0, 0},
                   {1, 1},
                   {0, 0},
                   {-40, -20},
                   {0.5f, 0.5f},
                   {20 * kTall, 10 * kTall, 720 - 40 * kTall, 1280 - 20 * kTall}}),
    [](const testing::TestParamInfo<LayoutCase>& param) {
        // GoogleTest takes only letters, digits and underscores in these names and needs them
        // unique, so case names must still differ once other characters become underscores.
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The ratios are blended as powers, not averaged: 1280 x 1440 gives 1 and 2, and half way is the
// square root of 2, about 1.41, not 1.5. That is also why 720 x 1280 comes out at 1: 0.5625 and
// 1.7778 cancel out.
TEST_F(UiTest, ScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        float match, expected;
    } cases[] = {
        {1280, 720, 0.0f, 1.0f},  {1280, 720, 1.0f, 1.0f},  {2560, 1440, 0.5f, 2.0f},
        {1280, 1440, 0.0f, 1.0f}, {1280, 1440, 1.0f, 2.0f}, {1280, 1440, 0.5f, std::sqrt(2.0f)},
        {720, 1280, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        app.GetDevice().SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h << " m=" << c.match;
    }
}

// Corner hangs from the parent's upper-left corner (640, 720): its own upper-left pivot goes to
// (650, 710), so its lower edge is at 660. Inset is 20 smaller both ways than the 640 x 720 parent
// and centred in it.
TEST_F(UiTest, ChildIsLaidOutInItsParentsRect) {
    GameObject& rightHalf = Element("Right half", nullptr, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& corner = Element("Corner", &rightHalf, {0, 1}, {0, 1}, {10, -10}, {50, 50}, {0, 1});
    GameObject& inset = Element("Inset", &rightHalf, {0, 0}, {1, 1}, {0, 0}, {-20, -20});

    ExpectRect(rightHalf.GetComponent<RectTransform>()->GetScreenRect(), {640, 0, 640, 720}, "parent");
    ExpectRect(corner.GetComponent<RectTransform>()->GetScreenRect(), {650, 660, 50, 50}, "anchored child");
    ExpectRect(inset.GetComponent<RectTransform>()->GetScreenRect(), {650, 10, 620, 700}, "stretched child");
}

TEST_F(UiTest, ElementsSetUpInABuilderAreLaidOutWhenTheyWakeUp) {
    GameObject* panel = nullptr;
    GameObject* child = nullptr;
    {
        // Within the scope the fields are written one by one, with no SetLayout call; the
        // positions are right once the scope has closed, without a frame. Child is anchored to
        // Panel's upper-right corner, (100 + 400, 100 + 200).
        Scene::ConstructionScope scope(scene());
        panel = &scene().CreateObject("Panel", &canvasObject->GetTransform());
        auto& rt = panel->AddComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {100, 100};
        rt.sizeDelta = {400, 200};
        child = &scene().CreateObject("Child", &panel->GetTransform());
        auto& crt = child->AddComponent<RectTransform>();
        crt.anchorMin = {1, 1};
        crt.anchorMax = {1, 1};
        crt.sizeDelta = {20, 20};
    }
    EXPECT_EQ(panel->GetTransform().GetPosition(), Vector3(100, 100, 0));
    EXPECT_EQ(child->GetTransform().GetPosition(), Vector3(500, 300, 0));
}

TEST_F(UiTest, ScreenResizeLaysEverythingOutAgain) {
    GameObject& topRight = Element("Top right", nullptr, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {1, 1});
    GameObject& rightHalf = Element("Right half", nullptr, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& corner = Element("Corner", &rightHalf, {0, 1}, {0, 1}, {10, -10}, {50, 50}, {0, 1});
    GameObject& hidden = Element("Hidden", nullptr, {1, 0}, {1, 0}, {0, 0}, {10, 10}, {1, 0});
    hidden.SetActive(false);
    // Settles the layout on the old screen first, so the checks below show a second layout and not
    // a late first one.
    Frame();

    app.GetDevice().SetScreenSize(720, 1280);
    Frame();
    ExpectRect(topRight.GetComponent<RectTransform>()->GetScreenRect(), {610, 1230, 100, 40}, "top right");
    ExpectRect(rightHalf.GetComponent<RectTransform>()->GetScreenRect(), {360, 0, 360, 1280}, "right half");
    // Measured from the parent's new edges, 360 + 10 and 1280 - 10 - 50, so the parent's new rect
    // has to be known first.
    ExpectRect(corner.GetComponent<RectTransform>()->GetScreenRect(), {370, 1220, 50, 50}, "corner of right half");
    // Hidden elements are ready for when they are shown.
    ExpectRect(hidden.GetComponent<RectTransform>()->GetScreenRect(), {710, 0, 10, 10}, "hidden");
}

TEST_F(UiTest, CodeMovedElementStaysUntilTheNextLayout) {
    canvas->matchWidthOrHeight = 1.0f;  // a change of width alone keeps the scale
    GameObject& knob = Element("Knob", nullptr, {0, 0}, {0, 0}, {200, 200}, {80, 80});
    GameObject& cap = Element("Cap", &knob, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Frame();

    // Moving the transform leaves the anchored layout values alone. The pivot is in the middle, so
    // the 80 x 80 rect starts 40 left of and 40 below (260, 150).
    knob.GetTransform().SetPosition({260, 150, 0});
    Frame();
    ExpectRect(knob.GetComponent<RectTransform>()->GetScreenRect(), {220, 110, 80, 80}, "moved knob");
    ExpectRect(cap.GetComponent<RectTransform>()->GetScreenRect(), {220, 110, 80, 80}, "child moves with it");

    app.GetDevice().SetScreenSize(1280, 720);  // no change: no layout
    Frame();
    EXPECT_EQ(knob.GetTransform().GetPosition(), Vector3(260, 150, 0));

    // A real change lays the knob out again from its anchored position, which wipes out the move.
    // The scale stays 720 / 720 = 1, so it returns to exactly (200, 200).
    app.GetDevice().SetScreenSize(1000, 720);
    Frame();
    EXPECT_EQ(knob.GetTransform().GetPosition(), Vector3(200, 200, 0));
}

TEST_F(UiTest, SetSizeLaysOutTheSubtree) {
    GameObject& panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    GameObject& fill = Element("Fill", &panel, {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    GameObject& topEdge = Element("Top edge", &panel, {0.5f, 1}, {0.5f, 1}, {0, 0}, {10, 10});
    auto& image = panel.AddComponent<Image>();

    // The new size reaches the children with no frame in between: fill becomes 300 - 10 by 50 -
    // 10, and the top edge's anchor moves to (0.5 * 300, 50).
    image.SetSize({300, 50});
    EXPECT_EQ(image.GetSize(), Vector2(300, 50));
    ExpectRect(fill.GetComponent<RectTransform>()->GetScreenRect(), {5, 5, 290, 40}, "fill");
    EXPECT_EQ(topEdge.GetTransform().GetPosition(), Vector3(150, 50, 0));
}

TEST_F(UiTest, CanvasObjectCoversTheScreen) {
    auto& rt = canvasObject->AddComponent<RectTransform>();
    // Full stretch with zero offsets leaves nothing for the scale to act on, so the rect equals
    // the screen in pixels even though 800 x 600 is smaller than the reference.
    rt.SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
    app.GetDevice().SetScreenSize(800, 600);
    Frame();
    ExpectRect(rt.GetScreenRect(), {0, 0, 800, 600}, "canvas");
    ExpectRect(canvas->GetScreenRect(), {0, 0, 800, 600}, "canvas rect");
}

}  // namespace
