#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "settings/FrameRateReadout.h"
#include "settings/SettingsController.h"
#include "support/AllocationCount.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// The settings window's sound and display page and the frame-rate read-out, on a second run of
// Field, with the game's own frames (60 a second).
class SoundAndDisplay : public GameFixture {
protected:
    void StartAgain() {
        Start();
        Frames(1);
        app.LoadScene("Field");
        Frames(2);
    }
    SettingsController& settings() { return *game().Settings; }
    void Press(const char* button) {
        scene().Find(button)->GetComponent<Button>()->Press();
        Frames(1);
    }
    std::string Label(const char* name) { return scene().Find(name)->GetComponent<Text>()->GetText(); }
    bool Shown(const char* name) { return scene().Find(name)->IsActiveInHierarchy(); }
};

}  // namespace

// The presets shape the drone, never what the player hears; and the page shows what is stored
// whenever the window opens, whoever wrote it.
TEST_F(SoundAndDisplay, PresetsLeaveTheMixAloneAndTheWindowShowsWhatIsStored) {
    StartAgain();
    prefs().SetFloat(K::SoundMasterVolume, 0.3f);
    prefs().SetFloat(K::SoundMotorsVolume, 0.6f);
    prefs().SetFloat(K::SoundEffectsVolume, 0.2f);
    prefs().SetInt(K::SoundMuted, 1);
    prefs().SetInt(K::ShowFrameRate, 1);
    Press("Settings Button");
    EXPECT_FLOAT_EQ(settings().SliderMasterVolume->GetValue(), 0.3f);
    EXPECT_EQ(settings().TextMasterVolume->GetText(), "30");
    EXPECT_EQ(settings().TextMotorsVolume->GetText(), "60");
    EXPECT_EQ(settings().TextEffectsVolume->GetText(), "20");
    EXPECT_TRUE(settings().ToggleMute->IsOn());
    EXPECT_TRUE(settings().ToggleFrameRate->IsOn());

    Press("Preset Pro");
    settings().AmateurValues();
    settings().BeginnerValues();
    settings().DefaultValues();
    Frames(1);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SoundMasterVolume), 0.3f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SoundMotorsVolume), 0.6f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(K::SoundEffectsVolume), 0.2f);
    EXPECT_EQ(prefs().GetInt(K::SoundMuted), 1);
    EXPECT_EQ(prefs().GetInt(K::ShowFrameRate), 1);
    EXPECT_EQ(settings().TextMasterVolume->GetText(), "30");
    EXPECT_TRUE(settings().ToggleMute->IsOn());
}

// A damaged or hand-edited profile plays and shows the nearest sound value, never a crash or a
// number the slider cannot show.
TEST_F(SoundAndDisplay, DamagedStoredVolumesPlayAndShowClamped) {
    prefs().SetFloat(K::SoundMasterVolume, std::numeric_limits<float>::quiet_NaN());
    prefs().SetFloat(K::SoundMotorsVolume, 7.0f);
    prefs().SetFloat(K::SoundEffectsVolume, -3.0f);
    prefs().SetInt(K::SoundMuted, 42);
    prefs().SetInt(K::ShowFrameRate, -9);
    StartAgain();
    Press("Settings Button");
    const AudioSystem::Mix mix = app.GetAudio().GetMix();
    EXPECT_FLOAT_EQ(mix.master, 1.0f) << "not a number reads as the default";
    EXPECT_FLOAT_EQ(mix.motors, 1.0f);
    EXPECT_FLOAT_EQ(mix.effects, 0.0f);
    EXPECT_FALSE(mix.muted);
    EXPECT_EQ(settings().TextMasterVolume->GetText(), "100");
    EXPECT_EQ(settings().TextMotorsVolume->GetText(), "100");
    EXPECT_EQ(settings().TextEffectsVolume->GetText(), "0");
    EXPECT_FALSE(settings().ToggleMute->IsOn());
    EXPECT_FALSE(Shown("Frame Rate"));
}

// Off by default. Switched on from the window it shows at once, counts the frames the game
// draws and reads out twice a second; between readings a frame adds to a sum and allocates
// nothing.
TEST_F(SoundAndDisplay, TheFrameRateReadOutCountsRealFramesTwiceASecondWithoutAllocating) {
    StartAgain();
    Seconds(1.0f);
    EXPECT_FALSE(Shown("Frame Rate"));
    EXPECT_EQ(prefs().GetInt(K::ShowFrameRate), 0);

    Press("Settings Button");
    Press("Settings Tab Sound");
    settings().ToggleFrameRate->PlayerSet(true);
    EXPECT_EQ(prefs().GetInt(K::ShowFrameRate), 1);
    EXPECT_TRUE(Shown("Frame Rate"));
    Press("Close Settings");
    Frames(9);
    EXPECT_EQ(Label("Frame Rate Number"), "-") << "no reading before half a second of frames";
    Frames(25);
    EXPECT_EQ(Label("Frame Rate Number"), "60");

    auto& readout = *scene().Find("Frame Rate")->GetComponent<FrameRateReadout>();
    const long before = AllocationCount();
    int fresh = 0;
    for (int i = 0; i < 120; ++i) {
        readout.Update();
        fresh += readout.PerSecond() > 0 ? 0 : 1;
    }
    const long during = AllocationCount() - before;
    // 120 frames of 1/60 s: four readings, each a short number that stays in its string.
    EXPECT_EQ(during, 0);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(readout.PerSecond(), 60);

    Press("Settings Button");
    settings().ToggleFrameRate->PlayerSet(false);
    EXPECT_EQ(prefs().GetInt(K::ShowFrameRate), -1);
    EXPECT_FALSE(Shown("Frame Rate"));
}

// Each page lies between the tabs and the buttons of the bottom edge on every screen from
// 800 x 600 to 4K, in landscape and in portrait.
TEST_F(SoundAndDisplay, EveryPageFitsBetweenTheTabsAndTheBottomButtons) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {3840, 2160}, {720, 1280}, {2160, 3840}};
    StartAgain();
    const auto rect = [&](const char* name) {
        return scene().Find(name)->GetComponent<RectTransform>()->GetScreenRect();
    };
    const auto above = [](const Rect& lower, const Rect& upper) { return upper.y >= lower.y + lower.height - 0.5f; };
    for (const Size& s : sizes) {
        app.GetDevice().SetScreenSize(s.width, s.height);
        Press("Settings Button");
        struct Page {
            const char* tab;
            std::vector<const char*> rows;
        };
        const Page pages[] = {{"Settings Tab Flight", {"Flight Mode", "Invert Pitch", "Drone", "Default Keys"}},
                              {"Settings Tab Sound", {"Master Volume", "Frame Rate Now"}}};
        for (const Page& page : pages) {
            Press(page.tab);
            const Rect tab = rect(page.tab);
            for (const char* row : page.rows) {
                const std::string where =
                    std::string(row) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
                EXPECT_TRUE(Shown(row)) << where;
                EXPECT_TRUE(above(rect(row), tab)) << where << " runs under the tabs";
                for (const char* button : {"Preset Pro", "Open Wizard"})
                    EXPECT_TRUE(above(rect(button), rect(row))) << where << " runs into " << button;
                const Rect r = rect(row);
                EXPECT_TRUE(r.x >= 0.0f && r.x + r.width <= static_cast<float>(s.width)) << where;
            }
        }
        Press("Close Settings");
    }
}
