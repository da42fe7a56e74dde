#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "flight/DroneController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceCourseGhost.h"
#include "platform/services/RaceGate.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"
#include "scene/CourseChoice.h"
#include "scene/CrashDetector.h"
#include "scene/Game.h"

using namespace qd;
using namespace qd::testing_window;
namespace K = qd::PrefKeys;

namespace {

bool SkyLike(Color c) { return c.b > 0.55f && c.b > c.r + 0.1f && c.b >= c.g; }
bool Bright(Color c) { return Luma(c) > 0.7f; }
bool Orange(Color c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.75f && c.b < 0.3f; }

// The game's flying screens in a real window, on a second run of Field, looked at as a player
// sees them. With QUADRIFT_SHOTS_DIR set, every picture taken is kept there to be looked at.
class FlyingScreens : public WindowTest {
protected:
    void Start(int width = 1280, int height = 720) {
        app->GetDevice().SetToday(15);
        RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        Open(width, height);
        ASSERT_TRUE(app->LoadScene("Field"));
        Frames(2);
        ASSERT_TRUE(app->LoadScene("Field"));  // the second run: no first-run screens
        Frames(3);
    }
    std::shared_ptr<Texture> Shot(const std::string& name) {
        auto shot = Capture();
        if (const char* dir = std::getenv("QUADRIFT_SHOTS_DIR"); dir && shot)
            shot->SavePng(std::string(dir) + "/" + name + ".png");
        return shot;
    }
    Scene& scene() { return *app->GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    CourseChoice& courses() { return *scene().Find("Canvas")->GetComponent<CourseChoice>(); }
    GameObject& drone() { return *game().Drone; }
    void Tap(const char* key) {
        inject->Key(key, true);
        Frames(1);
        inject->Key(key, false);
        Frames(1);
    }
    // The drone held where it is put, its flight model off so that it stays.
    void Hold(Vector3 at, Vector3 euler) {
        drone().GetComponent<DroneController>()->SetEnabled(false);
        for (int i = 0; i < 3; ++i) {
            drone().GetTransform().SetPosition(at);
            drone().GetTransform().SetEulerAngles(euler);
            drone().GetComponent<Rigidbody>()->SetVelocity({});
            drone().GetComponent<Rigidbody>()->SetAngularVelocity({});
            Frames(1);
        }
    }
    Vector3 Pad() { return game().DroneLaunchingPads[0]->GetTransform().GetPosition(); }
};

}  // namespace

TEST_F(FlyingScreens, TheOnBoardViewOnThePadShowsSkyAndPadAndNoBlades) {
    Start();
    ASSERT_TRUE(game().permissionToFly);  // the motors idle
    const auto shot = Shot("onboard_pad");
    ASSERT_TRUE(shot);
    // Sky above the horizon, between the instruments and the buttons.
    EXPECT_GT(Share(*shot, {330, 480, 620, 200}, SkyLike), 0.95f);
    // The pad under the lens: its dark top and the blue chevron at its front edge, nothing else.
    EXPECT_GT(Share(*shot, {380, 200, 520, 80}, [](Color c) { return Luma(c) < 0.35f && !SkyLike(c); }), 0.5f);
    EXPECT_GT(Share(*shot, {480, 220, 320, 60}, [](Color c) { return c.b > 0.7f && c.r < 0.4f; }), 0.03f);
}

TEST_F(FlyingScreens, TheOnBoardViewInFlightShowsNoBladesOnlyAFaintSweep) {
    Start();
    // Climbing and braking, the nose up: the front propellers rise towards the top of the picture.
    inject->Key("w", true);
    Frames(90);
    inject->Key("w", false);
    inject->Key("down", true);
    Frames(50);
    ASSERT_TRUE(game().permissionToFly);
    // The keys lean the drone part of the way only.
    const float pitch = Numeric::DeltaAngle(0.0f, drone().GetTransform().GetEulerAngles().x);
    ASSERT_LT(pitch, -10.0f);
    const auto flying = Shot("onboard_flight");
    inject->Key("down", false);
    ASSERT_TRUE(flying);
    // Sky over the ground, and nothing dark across the top of the picture: the spinning sweep
    // is only a veil.
    EXPECT_GT(Share(*flying, {330, 440, 620, 60}, SkyLike), 0.85f);
    EXPECT_GT(Share(*flying, {330, 40, 620, 120}, [](Color c) { return c.g > c.b; }), 0.8f);
    EXPECT_LT(Share(*flying, {300, 380, 730, 140}, [](Color c) { return Luma(c) < 0.35f; }), 0.002f);
}

TEST_F(FlyingScreens, TheOnBoardCameraLeavesOutTheBladesItSitsAmong) {
    Start();
    // Nose up in the air, the blades held square to the frame.
    Hold(Pad() + Vector3{0, 4, 0}, {-30, 0, 0});
    for (Transform* part : drone().GetTransform().Children())
        if (part->GetGameObject().GetName().rfind("Propeller ", 0) == 0) part->SetLocalRotation(Quaternion::Identity());
    Frames(1);
    Camera& lens = *drone().GetComponentInChildren<Camera>();
    ASSERT_EQ(lens.GetGameObject().GetName(), "FPV");
    const auto game = Shot("onboard_without_blades");
    const std::uint32_t mask = lens.cullingMask;
    lens.cullingMask = 0xFFFFFFFFu;
    const auto blades = Shot("onboard_with_blades");
    lens.cullingMask = mask;
    ASSERT_TRUE(game && blades);
    // Where the blades would be drawn, the game's picture shows the sky instead.
    int covered = 0, sky = 0;
    for (int y = 300; y < 600; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (std::fabs(Luma(game->GetPixel(x, y)) - Luma(blades->GetPixel(x, y))) < 0.1f) continue;
            ++covered;
            if (SkyLike(game->GetPixel(x, y))) ++sky;
        }
    EXPECT_GT(covered, 2000) << "no blades in the picture to leave out";
    EXPECT_GT(static_cast<float>(sky), 0.9f * static_cast<float>(covered));
}

// A crash tumbling high over the field: the on-board picture would turn through the drone's
// frame and the sky; the player sees a level view of the wreck instead, and the notice.
TEST_F(FlyingScreens, ACrashShowsALevelViewOfTheWreckAndItsCountdown) {
    Start();
    Hold(Pad() + Vector3{0, 25, 0}, {170, 40, 60});
    auto& body = *drone().GetComponent<Rigidbody>();
    body.SetAngularVelocity({6, 3, 8});
    drone().GetComponent<CrashDetector>()->Crashed();
    Frames(40);
    const auto shot = Shot("crash_view");
    ASSERT_TRUE(shot);
    EXPECT_EQ(scene().Find("Crash Notice")->GetComponent<Text>()->GetText(), "Back to the pad... 3");
    // Sky across the top of the picture and ground across the bottom, both level.
    EXPECT_GT(Share(*shot, {330, 580, 560, 50}, SkyLike), 0.9f);
    EXPECT_LT(Share(*shot, {330, 100, 620, 60}, SkyLike), 0.1f);
}

// Help over the flight, on a start without a gamepad: its page alone, not the keys card under it.
TEST_F(FlyingScreens, HelpOpensAloneWithoutTheKeysCardUnderIt) {
    Start();
    ASSERT_TRUE(scene().Find("Keyboard Hint Title")->IsActiveInHierarchy());
    const auto before = Shot("keys_card");
    scene().Find("Help Button")->GetComponent<Button>()->Press();
    Frames(2);
    const auto shot = Shot("help_over_flight");
    ASSERT_TRUE(before && shot);
    EXPECT_FALSE(scene().Find("Keyboard Hint Title")->IsActiveInHierarchy());
    // Where the card's light letters stood on its dark panel, under Help's page.
    const Rect card = scene().Find("Keyboard Hint")->GetComponent<RectTransform>()->GetScreenRect();
    const auto letters = [](Color c) { return Luma(c) > 0.85f; };
    EXPECT_GT(Share(*before, card, letters), 0.01f);
    EXPECT_LT(Share(*shot, card, letters), Share(*before, card, letters) * 0.2f);
    // Help tells of battles and the gun that fires by itself, readable between the lines above
    // and the Close button.
    const Rect battles = scene().Find("Battle Help")->GetComponent<RectTransform>()->GetScreenRect();
    const Rect above = scene().Find("Escape Help")->GetComponent<RectTransform>()->GetScreenRect();
    const Rect close = scene().Find("Close Guide")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_GT(Share(*shot, battles, letters), 0.01f);
    EXPECT_LE(battles.y + battles.height, above.y + 0.5f);
    EXPECT_GE(battles.y, close.y + close.height);
}

// The settings window over the flight: its rows read on a solid dark ground, whatever the scene
// behind does.
TEST_F(FlyingScreens, TheSettingsWindowIsSolidOverTheFlight) {
    Start();
    Hold(Pad() + Vector3{0, 6, 0}, {20, 30, 0});  // sky and field behind, moving no more
    scene().Find("Settings Button")->GetComponent<Button>()->Press();
    Frames(2);
    const auto shot = Shot("settings_over_flight");
    ASSERT_TRUE(shot);
    const Rect area = scene().Find("Settings Window")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_LT(Share(*shot, area, SkyLike), 0.01f);
    // Over the Camera button, and over the field between the rows and the keys, where the window
    // has nothing of its own: its ground alone, not a ghost of what lies under it.
    const auto ground = [](Color c) {
        return std::abs(c.r - 0.05f) < 0.006f && std::abs(c.g - 0.07f) < 0.006f && std::abs(c.b - 0.1f) < 0.006f;
    };
    EXPECT_GT(Share(*shot, {1150, 600, 40, 40}, ground), 0.999f);
    EXPECT_GT(Share(*shot, {770, 250, 120, 150}, ground), 0.999f);
}

TEST_F(FlyingScreens, EscapeDimsTheStillFlightUnderThePauseMenu) {
    Start();
    inject->Key("w", true);
    Frames(60);
    inject->Key("w", false);
    const auto before = Shot("before_pause");
    Tap("escape");
    ASSERT_TRUE(scene().Find("Pause Menu")->IsActiveInHierarchy());
    const auto paused = Shot("pause_menu");
    Frames(30);
    const auto later = Shot("pause_menu_later");
    ASSERT_TRUE(before && paused && later);
    const Rect card = RectOf("Pause Card");
    // The card: dark, with its four entries written on it.
    EXPECT_GT(Share(*paused, card, [](Color c) { return Luma(c) < 0.2f; }), 0.6f);
    EXPECT_GT(Share(*paused, RectOf("Resume Button"), Bright), 0.005f);
    EXPECT_GT(Share(*paused, RectOf("Quit Button"), Bright), 0.005f);
    // Around it the flight shows, dimmed, and stands still.
    const Rect sky{330, 560, 120, 100};
    EXPECT_LT(Luma(Mean(*paused, sky)), Luma(Mean(*before, sky)) - 0.15f);
    EXPECT_GT(Luma(Mean(*paused, sky)), 0.15f);
    float moved = 0.0f;
    for (int y = 150; y < 300; y += 7)
        for (int x = 300; x < 980; x += 7)
            moved = std::max(moved, std::fabs(Luma(paused->GetPixel(x, y)) - Luma(later->GetPixel(x, y))));
    EXPECT_LT(moved, 0.01f);
    Tap("escape");
    EXPECT_FALSE(scene().Find("Pause Menu")->IsActiveInHierarchy());
}

TEST_F(FlyingScreens, TheCourseDialogShowsEachCoursesBestLaps) {
    Start();
    RaceCourseLeaderboard laps;
    for (int i = 0; i < 10; ++i) laps.Add({40.0 + 1.5 * i, "2026-12-" + std::to_string(10 + i), "Racing Drone"});
    app->GetPreferences().SetString(RaceCourse::LeaderboardKey("Field", "Meadow Loop"), laps.Serialize());
    Click("Tracks");
    ASSERT_TRUE(scene().Find("ChooseTracks")->IsActiveInHierarchy());
    const auto shot = Shot("course_dialog");
    ASSERT_TRUE(shot);
    const Rect table = RectOf("Best Laps");
    // Ten lines of writing in the table: light rows with dark gaps between them.
    int rows = 0;
    bool inRow = false;
    for (int y = static_cast<int>(table.y + table.height) - 1; y >= static_cast<int>(table.y); --y) {
        const bool written = Share(*shot, {table.x, static_cast<float>(y), table.width, 1}, Bright) > 0.02f;
        if (written && !inRow) ++rows;
        inRow = written;
    }
    EXPECT_EQ(rows, 10);
    EXPECT_GT(Share(*shot, RectOf("Course 0"), Bright), 0.02f);
    EXPECT_GT(Share(*shot, RectOf("Close Courses"), Bright), 0.02f);
    Click("Close Courses");
    EXPECT_FALSE(scene().Find("ChooseTracks")->IsActiveInHierarchy());
}

TEST_F(FlyingScreens, TheOpenCourseShowsTheGateCounterAndAnArrowToTheLitGate) {
    Start();
    courses().SelectTrack(0);
    Frames(1);
    const Vector3 gate = courses().ActiveCourse()->NextRaceGate()->GetTransform().GetPosition();
    // Beside the first gate with the back to it: the arrow points the way round.
    drone().GetComponent<DroneController>()->currentYRotation = 90.0f;
    drone().GetComponent<DroneController>()->wantedYRotation = 90.0f;
    Hold(gate + Vector3{0, 0, -10}, {0, 90, 0});
    const auto shot = Shot("hud_gate_arrow");
    ASSERT_TRUE(shot);
    EXPECT_GT(Share(*shot, RectOf("Gate Counter"), Bright), 0.03f);
    const Rect arrow = RectOf("Gate Arrow Picture");
    EXPECT_LT(arrow.x, 350.0f);  // at the left edge, beside the instruments
    EXPECT_GT(Share(*shot, arrow, Orange), 0.25f);
    // Turned to face the gate, it is in the picture and the arrow goes.
    drone().GetComponent<DroneController>()->currentYRotation = 0.0f;
    drone().GetComponent<DroneController>()->wantedYRotation = 0.0f;
    Hold(gate + Vector3{0, 0, -10}, {0, 0, 0});
    const auto facing = Shot("hud_gate_ahead");
    ASSERT_TRUE(facing);
    EXPECT_FALSE(scene().Find("Gate Arrow Picture")->IsActiveInHierarchy());
    EXPECT_LT(Share(*facing, {0, 0, 1280, 720}, Orange), 0.05f);
    EXPECT_GT(Share(*facing, {0, 0, 1280, 720}, Orange), 0.0005f);  // the lit gate itself, ahead
}
