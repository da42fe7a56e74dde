/*
 * Holds the one virtual display that the window tests share, and implements the fixture's element
 * lookup and click and the picture measurements. A global test environment starts the display and
 * stores either it or the error, which Display() and DisplayError() then hand to each test's
 * set-up.
 */
#include "WindowFixture.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"

namespace qd::testing_window {

namespace {

struct DisplayState {
    std::unique_ptr<VirtualDisplay> display;
    std::string error;
};

DisplayState& State() {
    // Built on first call, so it does not depend on the order of static initialisation across
    // files.
    static DisplayState state;
    return state;
}

// Starts the X server before the first test and stops it after the last; listing the tests
// starts nothing.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { State().display = VirtualDisplay::Start(1280, 720, State().error); }
    void TearDown() override { State().display.reset(); }
};

// GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace

VirtualDisplay* Display() { return State().display.get(); }

Rect WindowTest::RectOf(const std::string& name) {
    return app->GetActiveScene()->Find(name)->GetComponent<RectTransform>()->GetScreenRect();
}

void WindowTest::Click(const std::string& name) {
    const Vector2 at = WindowPoint(RectOf(name).Center());
    inject->MouseDown(at.x, at.y);
    // Press and release go into separate frames, so the press is handled before the release
    // arrives.
    Frames(1);
    inject->MouseUp(at.x, at.y);
    Frames(1);
}
const std::string& DisplayError() { return State().error; }

Color Mean(const Texture& picture, Rect area) {
    Color sum(0, 0, 0, 0);
    int n = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
            const Color c = picture.GetPixel(x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
            ++n;
        }
    }
    // Nothing overlapped the picture; returning zeros avoids dividing by zero.
    if (n == 0) return sum;
    const float k = 1.0f / static_cast<float>(n);
    return {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
}

float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Alpha is not compared.
bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace qd::testing_window
