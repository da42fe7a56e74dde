/*
 * Lays the flying screen out at several window sizes and checks by screen rectangles that the
 * stick layout dialog, its neighbours, the caption cards and the button column do not cover one
 * another. The parameter gives the size, which is set on the device before the scene starts, and a
 * few frames pass before the rectangles are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

struct Size {
    int width, height;
};

// The flying screen of a first start, with the stick layout dialog open, on screens from the
// smallest window to 4K and from 4:3 to 21:9.
class ScreenLayout : public GameFixture, public ::testing::WithParamInterface<Size> {
protected:
    // A missing name fails the test here and yields an empty rectangle, so the remaining checks
    // still run.
    Rect RectOf(const std::string& name) {
        GameObject* o = scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->GetComponent<RectTransform>()->GetScreenRect() : Rect{};
    }
    // A hidden object covers nothing. The comparisons are strict, so rectangles that only share an
    // edge do not overlap: one from 0 to 100 and one starting at 100 pass.
    bool Overlap(const std::string& a, const std::string& b) {
        if (!scene().Find(a)->IsActiveInHierarchy() || !scene().Find(b)->IsActiveInHierarchy()) return false;
        const Rect p = RectOf(a), q = RectOf(b);
        return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    }
};

const std::vector<std::string> kColumn = {"Camera Button", "Control Button", "Settings Button",
                                          "Tracks",        "CancelRace",     "JoinTheBattle",
                                          "Help Button",   "Regions Button", "Menu Button"};

}  // namespace

TEST_P(ScreenLayout, NothingOfTheFlyingScreenLiesOverAnother) {
    const Size s = GetParam();
    app.GetDevice().SetScreenSize(s.width, s.height);
    Start();
    Frames(3);
    // With the dialog hidden, Overlap would answer false for all its pairs and the checks on it
    // would prove nothing.
    ASSERT_TRUE(scene().Find("SelectMode")->IsActiveInHierarchy());
    std::vector<std::string> fixed = kColumn;
    for (const char* name : {"Instruments", "Attitude", "Left Caption Card", "Right Caption Card"})
        fixed.emplace_back(name);
    for (const std::string& other : fixed) EXPECT_FALSE(Overlap("SelectMode", other)) << other;
    for (const std::string& button : kColumn) {
        EXPECT_FALSE(Overlap("Right Caption Card", button)) << button;
        EXPECT_FALSE(Overlap("Left Caption Card", button)) << button;
    }
    for (const char* instrument : {"Instruments", "Attitude"})
        EXPECT_FALSE(Overlap("Left Caption Card", instrument)) << instrument;
    // The right card must also stay on the screen; half a pixel is left for rounding.
    const Rect card = RectOf("Right Caption Card");
    EXPECT_GE(card.x, 0.0f);
    EXPECT_LE(card.x + card.width, static_cast<float>(s.width) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Size{800, 600}, Size{1000, 500}, Size{1280, 720}, Size{1920, 1080},
                                           Size{2560, 1080}, Size{3840, 2160}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             // Names the runs by their size, such as 800x600, instead of by index.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });
