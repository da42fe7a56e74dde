#include <gtest/gtest.h>

#include "platform/window/PointerRouter.h"

using namespace qd;

// Window units from the top left to pixels from the bottom left, on an ordinary screen and on
// one with two pixels per window unit.
TEST(PointerRouter, WindowPositionsBecomeScreenPixelsFromTheBottomLeft) {
    struct Case {
        int windowW, windowH, pixelW, pixelH;
        Vector2 window;
        Vector2 screen;
        bool halves = false;  // a scene drawn side by side: the right half points as the left
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, {0, 0}, {0, 720}},
        {1280, 720, 1280, 720, {0, 720}, {0, 0}},
        {1280, 720, 1280, 720, {200, 530}, {200, 190}},
        {640, 360, 1280, 720, {0, 0}, {0, 720}},
        {640, 360, 1280, 720, {100, 265}, {200, 190}},
        {640, 360, 1280, 720, {640, 360}, {1280, 0}},
        {1280, 720, 1280, 720, {200, 530}, {200, 190}, true},
        {1280, 720, 1280, 720, {840, 530}, {200, 190}, true},
        {1280, 720, 1280, 720, {640, 0}, {0, 720}, true},
        {640, 360, 1280, 720, {420, 265}, {200, 190}, true},
    };
    for (const Case& c : cases) {
        PointerRouter router;
        router.SetSizes(c.windowW, c.windowH, c.pixelW, c.pixelH);
        router.SetHalves(c.halves);
        const Vector2 screen = router.ToScreen(c.window.x, c.window.y);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x) << c.window.x << "," << c.window.y << " in " << c.windowW;
        EXPECT_FLOAT_EQ(screen.y, c.screen.y) << c.window.x << "," << c.window.y << " in " << c.windowW;
        if (c.halves) continue;  // back into the left half
        const Vector2 back = router.ToWindow(screen);
        EXPECT_FLOAT_EQ(back.x, c.window.x);
        EXPECT_FLOAT_EQ(back.y, c.window.y);
    }
}
