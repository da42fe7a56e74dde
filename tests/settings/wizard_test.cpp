/*
 * Drives the setup wizard through the real scene and checks three things together: which page is
 * showing, what ends up in the stored preferences, and what the rest of the game makes of it. The
 * tests act as a player would, pressing buttons and moving sliders, then read the result from
 * preferences, labels, the settings window or the drone. Several of them load the scene again to
 * check what survives a restart, which rests on the preferences outliving the scene.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "settings/StartSetup.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// The accessors look the wizard up by name on each call, so they still find the right object after
// a scene load; a reference kept from before the load would point into the old scene.
class Wizard : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
    }
    GameObject& wizardObject() { return *scene().Find("Setup Wizard"); }
    StartSetup& wizard() { return *wizardObject().GetComponent<StartSetup>(); }
    // Switching off first makes the second call a real activation even if the wizard is already
    // showing.
    void Open() {
        wizardObject().SetActive(false);
        wizardObject().SetActive(true);
    }
    // Gives -1 when no page is showing, and the highest index when several are, so it identifies
    // the page only while at most one is active.
    int ShownPage() {
        int shown = -1;
        for (std::size_t i = 0; i < wizard().Screens.size(); ++i)
            if (Shown(wizard().Screens[i])) shown = static_cast<int>(i);
        return shown;
    }
};

}  // namespace

TEST_F(Wizard, OpensFromTheDefaultPresetWhateverWasChosenBefore) {
    game().Settings->ProValues();
    // These values differ from what the wizard must open with, so the checks below fail if it
    // merely shows what was stored. Switches are stored as 1 for on and -1 for off.
    prefs().SetInt(K::ToggleStableAcro, 1);
    prefs().SetFloat(K::SliderPitch, 1.0f);
    prefs().SetFloat(K::SliderRoll, 1.5f);
    prefs().SetFloat(K::SliderYaw, 2.0f);
    Open();
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 1.7f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderCameraTilt), 20.0f);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), 1);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleTiltStable), 1);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), -1);
    EXPECT_EQ(prefs().GetInt(K::ToggleStableAcro), -1);
    EXPECT_EQ(prefs().GetInt(K::ToggleScreenJoystick), -1);
    EXPECT_FALSE(wizard().ToggleStableAcro->IsOn());
    EXPECT_TRUE(wizard().ToggleKeepHeight->IsOn());
    EXPECT_FLOAT_EQ(wizard().SliderThrust->GetValue(), 1.7f);
    // One slider stands for pitch, roll and yaw, which were stored as 1.0, 1.5 and 2.0.
    EXPECT_FLOAT_EQ(wizard().SliderRotation->GetValue(), 1.0f);
    EXPECT_EQ(TextOf(wizard().TextThrustValue), "1.7 kg");
    EXPECT_EQ(wizard().TextStableAcro_off->fontStyle, FontStyle::Bold);
    EXPECT_EQ(wizard().TextStableAcro_on->fontStyle, FontStyle::Normal);
}

TEST_F(Wizard, AnswersAreStoredAtOnce) {
    Open();
    // With every page active, controls from different pages can be set without walking through the
    // wizard.
    for (auto& page : wizard().Screens) page->SetActive(true);
    wizard().SliderRotation->PlayerSet(1.5f);
    for (auto key : {K::SliderPitch, K::SliderRoll, K::SliderYaw}) EXPECT_FLOAT_EQ(prefs().GetFloat(key), 1.5f);
    EXPECT_EQ(TextOf(wizard().TextRotationValue), "1.5");
    wizard().SliderThrust->PlayerSet(3.2f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 3.2f);
    wizard().ToggleStableAcro->PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ToggleStableAcro), 1);
    // Choice 2 turns both throttle switches on, so the -1 values below prove that choice 0 writes
    // them back rather than finding them already off.
    wizard().SetJoysticks(2);
    wizard().SetJoysticks(0);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), -1);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), -1);
    wizard().SetJoysticks(7);  // ignored
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleMapping), -1);
}

TEST_F(Wizard, AcroPilotsSkipTheHoldHeightPage) {
    Open();
    ASSERT_EQ(wizard().Screens.size(), 5u);
    EXPECT_EQ(ShownPage(), 0);
    // An acro pilot asking for page 1 lands on page 2; in stable mode pages 1 and 3 open as asked.
    struct Case {
        bool acro;
        int asked, shown;
    };
    for (const Case c : {Case{true, 1, 2}, Case{false, 1, 1}, Case{false, 3, 3}}) {
        // Hiding all pages first means ShownPage can report only what Next has opened.
        for (auto& page : wizard().Screens) page->SetActive(false);
        // Set without notifying, the toggle does not pass the answer on through its listeners, so
        // Next has to go by the toggle's own state.
        wizard().ToggleStableAcro->SetIsOnWithoutNotify(c.acro);
        wizard().Next(c.asked);
        EXPECT_EQ(ShownPage(), c.shown) << c.acro << " " << c.asked;
    }
}

TEST_F(Wizard, ANewPlayerIsWalkedThroughAfterChoosingTheSticks) {
    ASSERT_TRUE(Shown(game().SelectMode));
    EXPECT_FALSE(wizardObject().IsActiveInHierarchy());
    scene().Find("SelectMode OK")->GetComponent<Button>()->Press();
    EXPECT_TRUE(wizardObject().IsActiveInHierarchy());
    EXPECT_EQ(ShownPage(), 0);
    // Searches under the page itself, because each page walked through has its own child called
    // "Next".
    auto next = [&](int page) {
        wizard().Screens[page]->GetTransform().Find("Next")->GetGameObject().GetComponent<Button>()->Press();
    };
    next(0);
    EXPECT_EQ(ShownPage(), 1);
    next(1);
    wizard().SliderThrust->PlayerSet(2.5f);
    next(2);
    next(3);
    EXPECT_EQ(ShownPage(), 4);
    // Choosing a throttle stick on the last page closes the wizard and puts the drone on its pad
    // with the answers.
    scene().Find("Choice 2")->GetComponent<Button>()->Press();
    EXPECT_FALSE(wizardObject().IsActiveInHierarchy());
    // The 2.5 set on the thrust slider has reached the drone itself, not just the preferences.
    EXPECT_FLOAT_EQ(dc().throttle, 2.5f);
    EXPECT_EQ(prefs().GetInt(K::ToggleThrottleReturn), 1);
}

TEST_F(Wizard, HoldsTheDroneWhileOpen) {
    Open();
    EXPECT_TRUE(padHolder().IsHeldOnPad());
    // The hold is checked before any frame runs, and the flying permission after two, so the
    // game's own updates must not give it back while the wizard is open.
    Frames(2);
    EXPECT_FALSE(game().permissionToFly);
    wizardObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(padHolder().IsHeldOnPad());
    EXPECT_TRUE(game().permissionToFly);
}

TEST_F(Wizard, AnUnfinishedWizardComesBackWhereItWasLeftWithItsAnswers) {
    scene().Find("SelectMode OK")->GetComponent<Button>()->Press();
    wizard().Screens[0]->GetTransform().Find("Next")->GetGameObject().GetComponent<Button>()->Press();
    wizard().Screens[1]->GetTransform().Find("Next")->GetGameObject().GetComponent<Button>()->Press();
    wizard().SliderThrust->PlayerSet(2.5f);
    // Stops here if the walk did not reach page 2, as the restart checks below would then mean
    // nothing.
    ASSERT_EQ(ShownPage(), 2);
    // The game is closed here and started again.
    app.LoadScene("Field");
    Frames(2);
    EXPECT_TRUE(wizardObject().IsActiveInHierarchy());
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_FLOAT_EQ(wizard().SliderThrust->GetValue(), 2.5f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 2.5f);
    EXPECT_TRUE(padHolder().IsHeldOnPad());
    // Finished, it stays away.
    wizard().Screens[2]->GetTransform().Find("Next")->GetGameObject().GetComponent<Button>()->Press();
    wizard().Screens[3]->GetTransform().Find("Next")->GetGameObject().GetComponent<Button>()->Press();
    scene().Find("Choice 1")->GetComponent<Button>()->Press();
    app.LoadScene("Field");
    Frames(2);
    EXPECT_FALSE(wizardObject().IsActiveInHierarchy());
    EXPECT_FALSE(padHolder().IsHeldOnPad());
}

TEST_F(Wizard, APlayerWhoNeverOpenedItIsNotShownItAtTheNextStart) {
    // The stick choice is left unanswered, so the wizard has never been opened when the scene
    // loads again.
    app.LoadScene("Field");
    Frames(2);
    EXPECT_FALSE(wizardObject().IsActiveInHierarchy());
}

TEST_F(Wizard, TheSettingsWindowShowsTheAnswersAtOnce) {
    // The choice decides two switches: 0 leaves both off, 1 turns on only the throttle mapping,
    // and 2 turns on the throttle return as well.
    struct Case {
        int choice;
        bool acro, centred, springing;
    };
    for (const Case c : {Case{0, false, false, false}, Case{1, true, true, false}, Case{2, false, true, true}}) {
        Open();
        for (auto& page : wizard().Screens) page->SetActive(true);
        wizard().ToggleStableAcro->PlayerSet(c.acro);
        wizard().SliderThrust->PlayerSet(2.5f);
        wizard().SliderRotation->PlayerSet(1.5f);
        wizard().ToggleKeepHeight->PlayerSet(false);
        // Only the last page stays active, the one that carries the choice buttons, as it would be
        // at the end of a normal walk.
        for (auto& page : wizard().Screens) page->SetActive(page == wizard().Screens.back());
        scene().Find("Choice " + std::to_string(c.choice))->GetComponent<Button>()->Press();
        ASSERT_FALSE(wizardObject().IsActiveInHierarchy()) << c.choice;
        SettingsController& s = *game().Settings;
        EXPECT_EQ(s.ToggleStableAcro->IsOn(), c.acro) << c.choice;
        EXPECT_EQ(s.ToggleThrottleMapping->IsOn(), c.centred) << c.choice;
        EXPECT_EQ(s.TextThrottleMappingOn->fontStyle, c.centred ? FontStyle::Bold : FontStyle::Normal) << c.choice;
        EXPECT_EQ(s.ToggleThrottleReturn->IsOn(), c.springing) << c.choice;
        EXPECT_EQ(s.TextThrottleReturnOn->fontStyle, c.springing ? FontStyle::Bold : FontStyle::Normal) << c.choice;
        // The wizard's keep-height answer appears in the settings window as this switch.
        EXPECT_FALSE(s.ToggleThrottleTiltStable->IsOn()) << c.choice;
        EXPECT_EQ(TextOf(s.TextThrottle), "2.5") << c.choice;
        EXPECT_EQ(TextOf(s.TextPitch), "1.5") << c.choice;
        EXPECT_EQ(TextOf(s.TextYaw), "1.5") << c.choice;
    }
}

TEST_F(Wizard, TheThrustReadsWithItsUnit) {
    Open();
    for (auto& page : wizard().Screens) page->SetActive(true);
    wizard().SliderThrust->PlayerSet(2.0f);
    EXPECT_EQ(TextOf(wizard().TextThrustValue), "2.0 kg");
    // The unit changes while the wizard is open, and the next slider move rewrites the label with
    // it: 3.0 kg times about 2.205 is 6.6 lb. The stored value stays in kilograms.
    prefs().SetInt(K::ToggleImperialUnits, 1);
    wizard().SliderThrust->PlayerSet(3.0f);
    EXPECT_EQ(TextOf(wizard().TextThrustValue), "6.6 lb");
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderThrottle), 3.0f);
}
