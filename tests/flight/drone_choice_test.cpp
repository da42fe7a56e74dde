/*
 * Checks that the drone picked in the settings window or stored in the profile is the one that
 * flies, and that the window shows the stored choice. Each test stores a choice, starts the game
 * and then works the real button and toggle, reading the result back from the scene and the
 * profile. The toggle acts on both drone and profile, while a direct write to the profile reaches
 * the toggle when the window is next opened.
 */
#include <gtest/gtest.h>

#include "flight/AcroDroneToggle.h"
#include "flight/DroneChoice.h"
#include "flight/DroneMovementAcro.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

// The flying scene on Field after a first run, with the settings window at hand.
class DroneChoiceInSettings : public GameFixture {
protected:
    void StartOn(std::string_view choice) {
        // The choice goes into the profile before Start, so the first drone built is already the
        // wanted one.
        DroneChoice::Store(prefs(), choice);
        Start();
        Frames(2);
    }
    void OpenSettings() {
        scene().Find("Settings Button")->GetComponent<Button>()->onClick();
        Frames(1);
    }
    Toggle& toggle() { return *scene().Find("Drone Toggle")->GetComponent<Toggle>(); }
    bool BarsShown() { return scene().Find("Throttle Bars")->IsActiveInHierarchy(); }
    bool Bold(const char* name) { return scene().Find(name)->GetComponent<Text>()->fontStyle == FontStyle::Bold; }
    Vector3 Pad() { return game().DroneLaunchingPads[0]->GetTransform().GetPosition(); }
};

}  // namespace

TEST_F(DroneChoiceInSettings, ThePickedDroneFliesAtOnceFromThePadAndIsKept) {
    StartOn(DroneChoice::Racing);
    EXPECT_FALSE(BarsShown());
    OpenSettings();
    EXPECT_FALSE(toggle().IsOn());
    EXPECT_TRUE(Bold("Drone Off"));

    // Away from the pad, then the acro drone is picked: it stands on the pad in the same frame.
    drone().GetTransform().SetPosition(Pad() + Vector3{4, 3, 4});
    // Kept for an address comparison and not dereferenced later, because the racing drone is gone
    // by then.
    GameObject* racing = game().Drone.Get();
    toggle().PlayerSet(true);
    EXPECT_EQ(game().Drone->GetName(), "Acro Drone");
    // The drone was moved about 6.4 m off the pad (4, 3, 4), so a distance under 0.3 proves the
    // swap placed the new one.
    EXPECT_LT(Vector3::Distance(game().Drone->GetTransform().GetPosition(), Pad()), 0.3f);
    EXPECT_EQ(prefs().GetString(PrefKeys::Drone), "Acro");
    EXPECT_TRUE(Bold("Drone On"));
    Frames(2);
    EXPECT_EQ(scene().Find("Racing Drone"), nullptr) << "the racing drone is gone";
    EXPECT_NE(racing, game().Drone.Get());
    EXPECT_TRUE(BarsShown());
    EXPECT_TRUE(game().Drone->GetComponent<DroneMovementAcro>()->IsEnabled());

    toggle().PlayerSet(false);
    Frames(2);
    EXPECT_EQ(game().Drone->GetName(), "Racing Drone");
    EXPECT_EQ(scene().Find("Acro Drone"), nullptr);
    EXPECT_FALSE(BarsShown());
    EXPECT_EQ(DroneChoice::Stored(prefs()), DroneChoice::Racing);
}

TEST_F(DroneChoiceInSettings, TheWindowShowsAChoiceMadeElsewhere) {
    StartOn(DroneChoice::Acro);
    EXPECT_TRUE(BarsShown());
    // As --drone would, between two openings of the window.
    OpenSettings();
    EXPECT_TRUE(toggle().IsOn());
    // Hidden first so that the next OpenSettings is a fresh opening, which is when the toggle
    // takes up the stored choice.
    scene().Find("Settings Window")->SetActive(false);
    DroneChoice::Store(prefs(), DroneChoice::Racing);
    OpenSettings();
    EXPECT_FALSE(toggle().IsOn());
    EXPECT_TRUE(Bold("Drone Off"));
    // Showing the choice changes no drone.
    EXPECT_EQ(game().Drone->GetName(), "Acro Drone");
}
