#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "content/menu/MapPictures.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"
#include "vr/VRSelectScript.h"

using namespace qd;
using namespace qd::testing_window;
namespace fs = std::filesystem;

using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

// The game's own screens as the binary draws them, each in a profile of its own.
class GameScreens : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = std::make_unique<qd::testing::TempFolder>("quadrift-screens");
    }
    std::string Profile() const { return " --profile " + (folder->Path() / "profile").string(); }
    // A player who has been through the first run, with the gamepad (only the view and the
    // instruments on screen) or the on-screen sticks.
    void SeasonedPilot(bool gamepad) {
        ASSERT_EQ(Quadrift("--headless --seconds 0.1" + Profile()).code, 0);
        ASSERT_EQ(Quadrift("prefs" + Profile() + " set ToggleScreenJoystick int " + (gamepad ? "1" : "-1")).code, 0);
    }
    std::shared_ptr<Texture> Shot(const std::string& name, const std::string& options) {
        const fs::path file = folder->Path() / name;
        const RunResult run = Quadrift(options + " --screenshot " + file.string() + Profile());
        EXPECT_EQ(run.code, 0) << run.out;
        std::string error;
        auto shot = Texture::LoadPng(file, &error);
        EXPECT_TRUE(shot) << error;
        if (shot) {
            EXPECT_EQ(shot->Width(), 1280);
        }
        return shot;
    }

    std::unique_ptr<qd::testing::TempFolder> folder;
};

bool Bluish(Color c) { return c.b >= c.r && c.b >= c.g - 0.02f; }
bool Earthy(Color c) { return c.g > c.b + 0.05f || c.r > c.b + 0.1f; }
bool Orange(Color c) { return c.r > 0.85f && c.g > 0.45f && c.g < 0.75f && c.b < 0.3f; }
bool RingColour(Color c) { return c.b > 0.8f && c.g > 0.6f && c.r < 0.6f; }

// Where the menu's cards put their pictures on a 1280 x 720 screen (pixels from the bottom left).
Rect PictureOf(int card) {
    const float pictureHeight = 238.0f * 9.0f / 16.0f;
    const int row = card / 3;
    const int inRow = row == 0 ? 3 : 2;
    const float x = 640.0f + (static_cast<float>(card % 3) - 0.5f * static_cast<float>(inRow - 1)) * 270.0f;
    const float top = 140.0f + static_cast<float>(row) * (pictureHeight + 42.0f + 14.0f) + 6.0f;
    return {x - 119.0f, 720.0f - top - pictureHeight, 238.0f, pictureHeight};
}

}  // namespace

TEST_F(GameScreens, TheMenuShowsEveryMapInAPictureOfItAndTheHeadset) {
    const auto first = Shot("menu.png", "--seconds 0.5");
    ASSERT_TRUE(first);
    for (int card = 0; card < 5; ++card) {
        const Rect p = PictureOf(card);
        // Sky along the top of each picture, the map's ground (grass, sand, islands) below.
        EXPECT_GT(Share(*first, {p.x, p.y + p.height * 0.9f, p.width, p.height * 0.08f}, Bluish), 0.7f) << card;
        EXPECT_GT(Share(*first, {p.x, p.y, p.width, p.height * 0.5f}, Earthy), 0.25f) << card;
        // Not the plain face of a card still waiting for its picture.
        EXPECT_LT(Share(*first, p, [](Color c) { return Near(c, {0.16f, 0.2f, 0.26f}, 0.02f); }), 0.05f) << card;
    }
    // The headset, dark against the sky, with its caption under it.
    EXPECT_GT(Share(*first, {560, 100, 160, 80}, [](Color c) { return Luma(c) < 0.2f; }), 0.9f);
    EXPECT_GT(Share(*first, {440, 30, 400, 30}, [](Color c) { return Luma(c) > 0.8f; }), 0.03f);

    // The pictures were kept: a second start reads them back and shows the same menu.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder->Path() / "profile" / "map pictures"))
        kept += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(kept, 5);
    const auto second = Shot("again.png", "--seconds 0.5");
    ASSERT_TRUE(second);
    for (int card = 0; card < 5; ++card) {
        const Rect p = PictureOf(card);
        EXPECT_TRUE(Near(Mean(*first, p), Mean(*second, p), 0.01f)) << card;
    }
}

TEST_F(GameScreens, TheVrViewShowsEachEyeItsOwnHalf) {
    SeasonedPilot(true);
    const auto shot = Shot("vr.png", "--vr --seconds 1");
    ASSERT_TRUE(shot);
    // Each half a whole view: sky above, the launch pad and the ground below.
    for (float x : {300.0f, 940.0f}) {
        EXPECT_GT(Share(*shot, {x, 560, 300, 80}, Bluish), 0.9f) << x;
        EXPECT_GT(Share(*shot, {x - 200, 20, 340, 60}, [](Color c) { return !Bluish(c) || Luma(c) < 0.35f; }), 0.9f)
            << x;
    }
    // The two halves show nearly the same thing, a little apart: a single camera over the whole
    // screen would show two different halves of one view. (Compared where neither half has a
    // button over it.)
    double difference = 0.0;
    int differing = 0;
    int n = 0;
    for (int y = 20; y < 540; y += 2)
        for (int x = 300; x < 390; x += 2) {
            const Color a = shot->GetPixel(x, y);
            const Color b = shot->GetPixel(x + 640, y);
            const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            difference += d;
            differing += d > 0.05f ? 1 : 0;
            ++n;
        }
    EXPECT_LT(difference / n, 0.04);
    EXPECT_GT(differing, 20) << "the eyes stand apart";
    // The instruments and the buttons once in each half, laid out alike: the same pixels in
    // the left half's top corners as in the right's.
    const auto dark = [](Color c) { return Luma(c) < 0.3f; };
    for (Rect box : {Rect{20, 640, 170, 60}, Rect{480, 680, 140, 20}}) {
        EXPECT_GT(Share(*shot, box, dark), 0.5f) << box.x;
        EXPECT_GT(Share(*shot, {box.x + 640, box.y, box.width, box.height}, dark), 0.5f) << box.x;
    }
    int unlike = 0;
    for (int y = 640; y < 700; ++y)
        for (int x = 20; x < 190; ++x) {
            const Color a = shot->GetPixel(x, y), b = shot->GetPixel(x + 640, y);
            unlike += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f ? 1 : 0;
        }
    EXPECT_LT(unlike, 20) << "the left eye's instruments are the right eye's";
    // The pad's chevron, under the lens, in the middle of each eye's half, none in the middle
    // of the screen.
    const auto padBlue = [](Color c) { return c.b > 0.78f && c.r < 0.43f; };
    EXPECT_GT(Share(*shot, {260, 240, 120, 25}, padBlue), 0.15f);
    EXPECT_GT(Share(*shot, {900, 240, 120, 25}, padBlue), 0.15f);
    EXPECT_LT(Share(*shot, {600, 240, 80, 25}, padBlue), 0.05f);
}

TEST_F(GameScreens, TheAcroDroneShowsItsThrottleBarsAndTheRacingDroneDoesNot) {
    SeasonedPilot(false);
    const fs::path script = folder->Path() / "half.csv";
    // Right down to arm the motors, then half throttle.
    std::ofstream(script) << "t,pitch,roll,throttle,yaw\n0,0,0,-1,0\n1,0,0,0.5,0\n";
    const auto acro = Shot("acro.png", "--drone Acro --seconds 2 --input " + script.string());
    ASSERT_TRUE(acro);
    // The card between the sticks, bottom centre, its two bars rising from their feet 56 pixels
    // up: the stick part way, after the response curve, and the motors below it, after the
    // drone's throttle curve.
    EXPECT_GT(Share(*acro, {580, 26, 120, 8}, [](Color c) { return Luma(c) < 0.2f; }), 0.9f);
    const auto rows = [&](int x, auto test) {
        int n = 0;
        while (n < 160 && test(acro->GetPixel(x, 57 + n))) ++n;
        return n;
    };
    const int stick = rows(606, [](Color c) { return Luma(c) > 0.8f; });
    const int motors = rows(674, Orange);
    EXPECT_GT(stick, 15);
    EXPECT_LT(stick, 140);
    EXPECT_GT(motors, 3);
    EXPECT_LT(motors, stick);
    // Above the bars, the dim tracks to full.
    EXPECT_LT(Luma(acro->GetPixel(606, 57 + 145)), 0.4f);

    const auto racing = Shot("racing.png", "--drone Racing --seconds 2 --input " + script.string());
    ASSERT_TRUE(racing);
    EXPECT_LT(Share(*racing, {580, 26, 120, 8}, [](Color c) { return Luma(c) < 0.2f; }), 0.5f);
    EXPECT_LT(Share(*racing, {668, 57, 12, 20}, Orange), 0.1f);
}

// The menu in a window of this process, its pictures drawn by the window's renderer, the head's
// gaze the mouse.
TEST_F(GameScreens, GazingAtTheHeadsetWithTheMouseFillsBothRings) {
    RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
    Open(1280, 720);
    app->Keep<MapPictures>(kMapPicturesName).SetDraw([this](Scene& scene) { return runner->Picture(scene); });
    ASSERT_TRUE(app->LoadScene("Menu"));
    Frames(8);
    Scene& scene = *app->GetActiveScene();
    const Rect left = scene.Find("circleLoad_left")->GetComponent<RectTransform>()->GetScreenRect();
    const Rect right = scene.Find("circleLoad_right")->GetComponent<RectTransform>()->GetScreenRect();
    const Vector2 lens = WindowPoint({left.x + left.width * 0.5f, left.y + left.height * 0.5f});
    inject->MouseMove(lens.x, lens.y);
    Frames(60);
    const auto halfway = Capture();
    ASSERT_TRUE(halfway);
    EXPECT_NEAR(scene.FindComponent<VRSelectScript>()->ButtonFill(), 0.5f, 0.03f);
    const auto ringShare = [](const Texture& shot, const Rect& r) { return Share(shot, r, RingColour); };
    const float leftHalf = ringShare(*halfway, left);
    const float rightHalf = ringShare(*halfway, right);
    EXPECT_GT(leftHalf, 0.04f);
    EXPECT_NEAR(leftHalf, rightHalf, 0.01f) << "one ring for each eye, alike";

    // Further along, more of each ring; away from the headset, none.
    Frames(40);
    const auto later = Capture();
    EXPECT_GT(ringShare(*later, left), leftHalf * 1.3f);
    const Vector2 card = WindowPoint({640, 500});
    inject->MouseMove(card.x, card.y);
    Frames(2);
    const auto away = Capture();
    EXPECT_LT(ringShare(*away, left), 0.002f);
    EXPECT_LT(ringShare(*away, right), 0.002f);
    EXPECT_EQ(scene.GetName(), "Menu");
}
