/*
 * Works the settings window, the help page and the keyboard card by the names of their scene
 * objects, and checks labels, stored preferences and what the flight does with them. Each test
 * first calls StartIn, which loads Field a second time so that the screens come up with the chosen
 * language and layout. Press and Tap let frames pass, because the screens answer on a later frame
 * than the input. Settings written directly to the preferences reach the game through a scene load
 * or the next frame's refresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/KeyBindingRows.h"
#include "controls/KeyBindingsText.h"
#include "controls/OnScreenStick.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// The screens that show and bind the keys, on a second run of Field.
class KeyScreens : public GameFixture {
protected:
    // Start has to run first because it brings up the app whose device and preferences are set
    // here. The second load then builds the scene from them.
    void StartIn(SystemLanguage language, int layout) {
        Start();
        Frames(1);
        app.GetDevice().SetLanguage(language);
        prefs().SetInt(K::Control, layout);
        app.LoadScene("Field");
        Frames(2);
    }
    void Press(const char* button) {
        scene().Find(button)->GetComponent<Button>()->Press();
        Frames(1);
    }
    // The frame after the release lets the game see the key up, so a second tap of the same key
    // counts as a new press.
    void Tap(const char* key) {
        input->SetKey(key, true);
        Frames(1);
        input->SetKey(key, false);
        Frames(1);
    }
    std::string Label(const char* name) { return scene().Find(name)->GetComponent<Text>()->GetText(); }
    bool Shown(const char* name) { return scene().Find(name)->IsActiveInHierarchy(); }
};

}  // namespace

TEST_F(KeyScreens, ARowBindsTheNextKeyPressedAndTheDroneFliesWithItOnceTheWindowCloses) {
    StartIn(SystemLanguage::English, 1);
    game().Settings->UpdateSettingsWindow(0);
    Press("Settings Button");
    ASSERT_TRUE(Shown("Settings Window"));
    // Rows 0 to 3 belong to the left stick and 4 to 7 to the right: row 0 is left up, row 4 right
    // up and row 7 right stick right.
    EXPECT_EQ(Label("Key Binding 0 Key Label"), "W");
    EXPECT_EQ(Label("Key Binding 7 Key Label"), "Right");

    Press("Key Binding 0 Key");
    EXPECT_TRUE(Shown("Keys Waiting"));
    // While the row waits for a key its label must not go on showing the old one.
    EXPECT_NE(Label("Key Binding 0 Key Label"), "W");
    Tap("i");
    EXPECT_FALSE(Shown("Keys Waiting"));
    EXPECT_EQ(prefs().GetString(K::KeyLeftStickUp), "i");
    EXPECT_EQ(Label("Key Binding 0 Key Label"), "I");

    // A key another row holds changes places with this row's.
    Press("Key Binding 4 Key");
    Tap("i");
    // Row 4 held "up" and row 0 held "i", so this one tap has to change both stored keys and both
    // labels.
    EXPECT_EQ(prefs().GetString(K::KeyRightStickUp), "i");
    EXPECT_EQ(prefs().GetString(K::KeyLeftStickUp), "up");
    EXPECT_EQ(Label("Key Binding 0 Key Label"), "Up");
    EXPECT_EQ(Label("Key Binding 4 Key Label"), "I");

    // Closing the window hands the keys to the sticks: "up" is the throttle now.
    Press("Close Settings");
    Frames(2);
    input->SetKey("up", true);
    Seconds(0.5f);
    input->SetKey("up", false);
    EXPECT_GT(game().LeftScreenJoystick->Deflection().y, -0.7f);

    Press("Settings Button");
    Press("Default Keys");
    EXPECT_EQ(prefs().GetString(K::KeyLeftStickUp), "w");
    EXPECT_EQ(prefs().GetString(K::KeyRightStickUp), "up");
    EXPECT_EQ(Label("Key Binding 0 Key Label"), "W");
}

TEST_F(KeyScreens, TheUnitsRowChoosesWhatEveryInstrumentReadsIn) {
    StartIn(SystemLanguage::English, 1);
    Press("Settings Button");
    Toggle& units = *scene().Find("Units Toggle")->GetComponent<Toggle>();
    EXPECT_FALSE(units.IsOn());
    EXPECT_EQ(scene().Find("Units Off")->GetComponent<Text>()->fontStyle, FontStyle::Bold);
    // PlayerSet stands for the player's own click, so the choice must be stored and the bold label
    // must move from "Units Off" to "Units On".
    units.PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ToggleImperialUnits), 1);
    EXPECT_EQ(scene().Find("Units On")->GetComponent<Text>()->fontStyle, FontStyle::Bold);
    Press("Close Settings");
    Seconds(1.0f);
    EXPECT_NE(TextOf(game().SpeedText).find(" mph"), std::string::npos) << TextOf(game().SpeedText);
}

// The masses of the window (the thrust ceiling, the drone's mass) read in the chosen units too:
// no "kg" is left beside an imperial figure. The store keeps kilograms.
TEST_F(KeyScreens, TheSettingsWindowReadsMassesInTheChosenUnits) {
    StartIn(SystemLanguage::English, 1);
    prefs().SetFloat(K::SliderMass, 0.6f);
    prefs().SetFloat(K::SliderThrottle, 2.0f);
    Press("Settings Button");
    // The bar after each text keeps neighbours apart: a text ending in "k" followed by one
    // starting with "g" would otherwise read as "kg".
    auto texts = [&] {
        std::string all;
        for (const Text* t : scene().Find("Settings Window")->GetComponentsInChildren<Text>())
            all += t->GetText() + "|";
        return all;
    };
    Toggle& units = *scene().Find("Units Toggle")->GetComponent<Toggle>();
    EXPECT_EQ(Label("Mass Value"), "0.600");
    EXPECT_EQ(Label("Mass Unit"), "kg");
    units.PlayerSet(true);
    EXPECT_EQ(texts().find("kg"), std::string::npos) << texts();
    // A kilogram is about 2.2046 lb, so 0.6 kg is 1.3228 lb, shown with three decimals, and the 2
    // kg ceiling is 4.409 lb, shown with one.
    EXPECT_EQ(Label("Mass Value"), "1.323");
    EXPECT_EQ(Label("Mass Unit"), "lb");
    EXPECT_EQ(Label("Throttle Value"), "4.4");
    EXPECT_EQ(Label("Throttle Unit"), "lb");
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SliderMass), 0.6f);
    units.PlayerSet(false);
    EXPECT_EQ(Label("Mass Value"), "0.600");
    EXPECT_EQ(Label("Throttle Unit"), "kg");
}

TEST_F(KeyScreens, TheBotsRowIsOnUntilSwitchedOffAndStoresWhatThePlayerChose) {
    StartIn(SystemLanguage::English, 1);
    Press("Settings Button");
    Toggle& bots = *scene().Find("Bots Toggle")->GetComponent<Toggle>();
    EXPECT_TRUE(bots.IsOn()) << "a profile that never chose has them";
    EXPECT_EQ(scene().Find("Bots On")->GetComponent<Text>()->fontStyle, FontStyle::Bold);
    bots.PlayerSet(false);
    // Off is stored as -1, not 0, and on as 1. Code that reads this preference must not treat
    // every nonzero value as on.
    EXPECT_EQ(prefs().GetInt(K::ToggleBotsFillRoom), -1);
    EXPECT_EQ(scene().Find("Bots Off")->GetComponent<Text>()->fontStyle, FontStyle::Bold);
    bots.PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ToggleBotsFillRoom), 1);
}

TEST_F(KeyScreens, HelpListsTheKeysOfTheLayoutWithTheCommandsInTheDevicesLanguage) {
    StartIn(SystemLanguage::Russian, 2);
    Press("Help Button");
    ASSERT_TRUE(Shown("Guide 0"));
    auto& list = *scene().Find("Guide 0")->GetComponentInChildren<KeyBindingsText>();
    EXPECT_EQ(TextOf(list.keys), "W / S\nA / D\nUp / Down\nLeft / Right");
    EXPECT_EQ(TextOf(list.commands), "Тангаж\nКрен\nГаз\nРыскание");
    // A new layout or binding shows at once.
    controls().ControlVoid(1);
    Frames(1);
    EXPECT_EQ(TextOf(list.commands), "Газ\nКрен\nТангаж\nРыскание");
    // This goes straight into the store without KeyBindings::Bind, so the list has to pick up the
    // change by itself within a frame.
    prefs().SetString(K::KeyLeftStickUp, "i");
    Frames(1);
    EXPECT_EQ(TextOf(list.keys), "I / S\nA / D\nUp / Down\nLeft / Right");
}

TEST_F(KeyScreens, TheKeysAreOfferedOnlyToAPlayerWithoutGamepadOrTouchScreenUntilTheyFly) {
    StartIn(SystemLanguage::English, 1);
    EXPECT_TRUE(Shown("Keyboard Hint"));
    auto& list = *scene().Find("Keyboard Hint")->GetComponentInChildren<KeyBindingsText>();
    EXPECT_EQ(TextOf(list.commands), "Throttle\nYaw\nPitch\nRoll");
    // Flying a while: the pilot has found the keys.
    input->SetKey("w", true);
    // Two seconds of flying count as having found the keys. The card gets another six seconds to
    // go away, so it needn't vanish while the key is still down.
    Seconds(2.0f);
    input->SetKey("w", false);
    Seconds(6.0f);
    EXPECT_FALSE(Shown("Keyboard Hint"));
    // The next scene offers them again; not with a gamepad or a touch screen at hand.
    for (const auto& [gamepad, touch] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        // The devices are set before the load, so the new scene finds them in place when it
        // decides whether to offer the keys.
        input->SetDevices(gamepad, touch);
        app.LoadScene("Field");
        Frames(2);
        EXPECT_EQ(Shown("Keyboard Hint"), !gamepad && !touch) << gamepad << touch;
    }
}

// Any dialog over the flight takes the card's place while it is open: no text runs over another.
TEST_F(KeyScreens, TheKeysCardGivesWayToEveryDialogAndComesBackAfter) {
    StartIn(SystemLanguage::English, 1);
    // The card may be hidden by switching off its image or its title while the object itself stays
    // active, so it counts as showing only when all three are visible.
    auto cardShows = [&] {
        const GameObject& card = *scene().Find("Keyboard Hint");
        return card.IsActiveInHierarchy() && card.GetComponent<Image>()->IsEnabled() && Shown("Keyboard Hint Title");
    };
    ASSERT_TRUE(cardShows());
    struct Dialog {
        const char* name;
        std::function<void()> open, close;
    };
    // Escape closes whichever dialog is open, and opens the pause menu when none is. Each case
    // therefore has to close its own dialog, or the next one would start from the wrong state.
    const Dialog dialogs[] = {
        {"help", [&] { Press("Help Button"); }, [&] { Tap("escape"); }},
        {"courses", [&] { Press("Tracks"); }, [&] { Tap("escape"); }},
        {"settings", [&] { Press("Settings Button"); }, [&] { Tap("escape"); }},
        {"pause menu", [&] { Tap("escape"); }, [&] { Tap("escape"); }},
    };
    for (const Dialog& d : dialogs) {
        d.open();
        Frames(1);
        EXPECT_FALSE(cardShows()) << d.name;
        d.close();
        Frames(1);
        EXPECT_TRUE(cardShows()) << d.name;
    }
}

TEST_F(KeyScreens, TheStoredVolumesAndMuteReachTheSoundOutputWhenAFlightStarts) {
    StartIn(SystemLanguage::English, 1);
    // The sound output belongs to the app and not to the scene, so this reference is still good
    // after the load below.
    AudioSystem& audio = app.GetAudio();
    EXPECT_FLOAT_EQ(audio.GetMix().master, 1.0f) << "a profile that never chose hears everything";
    EXPECT_FLOAT_EQ(audio.GetMix().motors, 1.0f);
    EXPECT_FALSE(audio.GetMix().muted);

    prefs().SetFloat(K::SoundMasterVolume, 0.4f);
    prefs().SetFloat(K::SoundMotorsVolume, 0.25f);
    prefs().SetFloat(K::SoundEffectsVolume, 0.5f);
    prefs().SetInt(K::SoundMuted, 1);
    app.LoadScene("Field");
    Frames(2);
    // The three volumes differ, so a value sent to the wrong channel would show. Muting is a
    // separate flag: the volumes arrive as stored and are not set to zero.
    EXPECT_TRUE(audio.GetMix().muted);
    EXPECT_FLOAT_EQ(audio.GetMix().master, 0.4f);
    EXPECT_FLOAT_EQ(audio.GetMix().motors, 0.25f);
    EXPECT_FLOAT_EQ(audio.GetMix().effects, 0.5f);
}
