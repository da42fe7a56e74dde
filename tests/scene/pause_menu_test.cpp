#include <gtest/gtest.h>

#include <string>

#include "controls/KeyBindingRows.h"
#include "controls/OnScreenStick.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "profile/PrefKeys.h"
#include "scene/PauseMenu.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// The pause menu of a second run on Field (no first-run screens in the way), with the drone
// climbing off its pad.
class Pause : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
        app.LoadScene("Field");
        Frames(2);
        prefs().SetInt(K::Control, 1);
        prefs().SetInt(K::ToggleThrottleReturn, -1);
        game().ReturnToDrones();
        Frames(2);
    }
    PauseMenu& menu() { return *scene().Find("Canvas")->GetComponent<PauseMenu>(); }
    bool Shown(const char* name) { return scene().Find(name)->IsActiveInHierarchy(); }
    void Escape() {
        input->SetKey("escape", true);
        Frames(1);
        input->SetKey("escape", false);
        Frames(1);
    }
    // Up and forward, the throttle left high.
    void Climb() {
        input->SetKey("w", true);
        Seconds(4.0f);
        input->SetKey("w", false);
        input->SetKey("up", true);
        Seconds(1.0f);
    }
};

}  // namespace

TEST_F(Pause, EscapeStopsTheFlightUnderTheMenuAndEscapeAgainFliesOn) {
    Climb();
    const Vector3 before = drone().GetTransform().GetPosition();
    ASSERT_GT(body().GetVelocity().Magnitude(), 0.5f);
    const double time = app.GetTime().TimeSinceStart();

    Escape();
    input->SetKey("up", false);
    ASSERT_TRUE(Shown("Pause Menu"));
    EXPECT_TRUE(menu().IsPausing());
    Seconds(2.0f);
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), before), 0.5f);
    EXPECT_LT(app.GetTime().TimeSinceStart() - time, 0.1);
    const Vector3 frozen = drone().GetTransform().GetPosition();
    // The keys still move the sticks under the menu.
    const float throttle = game().LeftScreenJoystick->Deflection().y;
    input->SetKey("s", true);
    Seconds(0.5f);
    input->SetKey("s", false);
    EXPECT_LT(game().LeftScreenJoystick->Deflection().y, throttle - 0.05f);
    EXPECT_EQ(drone().GetTransform().GetPosition(), frozen);

    Escape();
    EXPECT_FALSE(Shown("Pause Menu"));
    EXPECT_FALSE(menu().IsPausing());
    EXPECT_FLOAT_EQ(app.GetTime().TimeScale(), 1.0f);
    Seconds(0.5f);
    EXPECT_GT(Vector3::Distance(drone().GetTransform().GetPosition(), frozen), 0.05f);
}

TEST_F(Pause, EscapeClosesWhatIsOpenFirstAndTheMenusSettingsComeBackToIt) {
    Escape();
    ASSERT_TRUE(Shown("Pause Menu"));
    scene().Find("Pause Settings Button")->GetComponent<Button>()->Press();
    Frames(1);
    ASSERT_TRUE(Shown("Settings Window"));
    // A key binding waiting for its key gives up first, then the window goes, then the menu.
    KeyBindingRows& keys = *scene().FindComponent<KeyBindingRows>();
    keys.Listen(2);
    Frames(1);
    Escape();
    EXPECT_EQ(keys.Listening(), -1);
    EXPECT_TRUE(Shown("Settings Window"));
    EXPECT_EQ(prefs().GetString(K::KeyLeftStickLeft), "");  // Escape binds nothing
    Escape();
    EXPECT_FALSE(Shown("Settings Window"));
    EXPECT_TRUE(Shown("Pause Menu"));
    EXPECT_TRUE(menu().IsPausing());
    Escape();
    EXPECT_FALSE(Shown("Pause Menu"));

    // Over the flight, Escape closes the course dialog and the guide before it opens the menu.
    for (const char* screen : {"ChooseTracks", "Guide 0"}) {
        scene().Find(screen)->SetActive(true);
        Escape();
        EXPECT_FALSE(Shown(screen)) << screen;
        EXPECT_FALSE(Shown("Pause Menu")) << screen;
    }
}

TEST_F(Pause, QuitEndsTheGameAndTheMapMenuIsOfferedWhenThereIsOne) {
    Escape();
    // The game registers its map menu beside the maps.
    EXPECT_TRUE(Shown("Map Menu Button"));
    scene().Find("Quit Button")->GetComponent<Button>()->Press();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FLOAT_EQ(app.GetTime().TimeScale(), 1.0f);
}

TEST_F(Pause, TheMapMenuEntryLoadsTheMenuAndTimeRunsThere) {
    bool built = false;
    app.RegisterScene(menu().mapMenuScene, [&built](Scene&) { built = true; });
    app.LoadScene("Field");
    Frames(2);
    Escape();
    ASSERT_TRUE(Shown("Map Menu Button"));
    EXPECT_FLOAT_EQ(app.GetTime().TimeScale(), 0.0f);
    scene().Find("Map Menu Button")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_TRUE(built);
    EXPECT_EQ(scene().GetName(), "Menu");
    EXPECT_FLOAT_EQ(app.GetTime().TimeScale(), 1.0f);
}

// The column's buttons open one dialog at a time: each one in place of whatever else is open.
TEST_F(Pause, EachDialogOfTheColumnOpensInPlaceOfTheOneOpenBefore) {
    auto press = [&](const char* button) {
        scene().Find(button)->GetComponent<Button>()->Press();
        Frames(1);
    };
    const char* dialogs[] = {"Guide 0", "ChooseTracks", "Settings Window"};
    struct Step {
        const char* button;
        const char* shown;
    };
    for (const Step step :
         {Step{"Help Button", "Guide 0"}, Step{"Tracks", "ChooseTracks"}, Step{"Settings Button", "Settings Window"},
          Step{"Help Button", "Guide 0"}, Step{"Settings Button", "Settings Window"}, Step{"Tracks", "ChooseTracks"}}) {
        press(step.button);
        for (const char* dialog : dialogs)
            EXPECT_EQ(Shown(dialog), std::string(dialog) == step.shown) << step.button << ": " << dialog;
    }
}
