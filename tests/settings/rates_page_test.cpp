#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "flight/DroneMovementAcro.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "profile/AcroRates.h"
#include "profile/PrefKeys.h"
#include "settings/AcroRatesPage.h"
#include "support/DisplayPolicy.h"
#include "support/GameFixture.h"
#include "support/VirtualDisplay.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;
namespace fs = std::filesystem;

namespace {

class RatesPage : public GameFixture {
protected:
    void Open() {
        Click("Settings Button");
        Click("Settings Tab Rates");
    }
    void Click(const char* name) {
        GameObject* o = scene().Find(name);
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(o->IsActiveInHierarchy()) << name;
        o->GetComponent<Button>()->onClick();
        Frames(1);
    }
    AcroRatesPage& page() { return *scene().Find("Settings Page Rates")->GetComponent<AcroRatesPage>(); }
    Slider& SliderOf(const char* name) { return *scene().Find(name)->GetComponent<Slider>(); }
    std::string ValueOf(const char* name) { return TextOf(scene().Find(name)->GetComponent<Text>()); }
    bool NoteShown() { return Shown(Ref<GameObject>(scene().Find("Rates Own Note"))); }
};

}  // namespace

TEST_F(RatesPage, ShowsTheDronesOwnRatesUntilAPresetOrASliderSetsThePilots) {
    Start();
    Frames(2);
    Open();
    ASSERT_TRUE(Shown(Ref<GameObject>(scene().Find("Settings Page Rates"))));
    EXPECT_TRUE(NoteShown());
    EXPECT_EQ(ValueOf("Rates Roll Max Value"), "716\u00b0/s");
    EXPECT_EQ(ValueOf("Rates Yaw Centre Value"), "498\u00b0/s");
    EXPECT_FALSE(prefs().HasKey(K::AcroRates));

    Click("Rates Freestyle");
    const AcroRates freestyle = AcroRates::FromPreset(AcroRates::Preset::Freestyle);
    EXPECT_EQ(prefs().GetInt(K::AcroRates), 1);
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(prefs().GetFloat(K::AcroRollMax), freestyle.Of(AcroRates::Roll).max);
    EXPECT_EQ(SliderOf("Rates Pitch Expo Slider").GetValue(), freestyle.Of(AcroRates::Pitch).expo);
    EXPECT_EQ(ValueOf("Rates Yaw Max Value"), "600\u00b0/s");

    // The player drags one slider: that value is stored, the others stay as the preset left them.
    SliderOf("Rates Yaw Max Slider").PlayerSet(750.0f);
    EXPECT_EQ(prefs().GetFloat(K::AcroYawMax), 750.0f);
    EXPECT_EQ(prefs().GetFloat(K::AcroRollMax), freestyle.Of(AcroRates::Roll).max);
    EXPECT_EQ(ValueOf("Rates Yaw Max Value"), "750\u00b0/s");

    Click("Rates Drones Own");
    EXPECT_EQ(prefs().GetInt(K::AcroRates), -1);
    EXPECT_TRUE(NoteShown());
    // The values are kept for when the pilot comes back to them.
    EXPECT_EQ(prefs().GetFloat(K::AcroYawMax), 750.0f);

    Click("Settings Tab Flight");
    EXPECT_FALSE(Shown(Ref<GameObject>(scene().Find("Settings Page Rates"))));
    EXPECT_TRUE(Shown(Ref<GameObject>(scene().Find("Settings Page Flight"))));
}

TEST_F(RatesPage, AStoredValueOutsideItsRangeIsShownAtItsEnd) {
    prefs().SetInt(K::AcroRates, 1);
    prefs().SetFloat(K::AcroPitchMax, 99999.0f);
    prefs().SetFloat(K::AcroPitchExpo, -3.0f);
    Start();
    Frames(2);
    Open();
    EXPECT_EQ(SliderOf("Rates Pitch Max Slider").GetValue(), 1800.0f);
    EXPECT_EQ(ValueOf("Rates Pitch Max Value"), "1800\u00b0/s");
    EXPECT_EQ(ValueOf("Rates Pitch Expo Value"), "0.00");
}

// The rates reach the acro drone at its next placement on the pad, as every flight setting.
TEST_F(RatesPage, TheAcroDroneTakesTheRatesAtItsNextPlacement) {
    prefs().SetString(K::Drone, "Acro");
    Start();
    Frames(2);
    auto* acro = drone().GetComponent<DroneMovementAcro>();
    ASSERT_TRUE(acro);
    EXPECT_FALSE(acro->FliesPilotRates());
    Open();
    Click("Rates Race");
    EXPECT_FALSE(acro->FliesPilotRates());
    game().PutBackOnPad();
    Frames(1);
    acro = drone().GetComponent<DroneMovementAcro>();
    ASSERT_TRUE(acro->FliesPilotRates());
    const AxisRates race = AcroRates::FromPreset(AcroRates::Preset::Race).Of(AcroRates::Roll);
    EXPECT_NEAR(acro->PilotRate(AcroRates::Roll, 1.0f), race.max * 3.14159265f / 180.0f, 1e-4);
}

namespace {

VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// A rates curve's colour in the drawn frame, allowing for the drawer's blending and rounding.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

}  // namespace

// In the real window: the page stands over the settings window's rows with the three curves
// in their colours. QD_SCREENSHOT_DIR keeps the picture for a person to look at.
TEST_F(RatesPage, TheWindowDrawsThePageWithTheThreeCurves) {
    std::string error;
    if (!Display(error)) QD_NO_DISPLAY(error);
    WindowConfig config;
    config.vsync = false;
    std::unique_ptr<Window> window = Window::Open(config, error);
    ASSERT_TRUE(window) << error;
    WindowRunner runner(app, *window);
    ASSERT_TRUE(runner.Initialize(error)) << error;
    Start();
    for (int i = 0; i < 3; ++i) runner.Step(kFrame);
    scene().Find("Settings Button")->GetComponent<Button>()->onClick();
    runner.Step(kFrame);
    if (const char* dir = std::getenv("QD_SCREENSHOT_DIR"))
        if (const auto rows = runner.StepAndCapture(kFrame)) rows->SavePng(fs::path(dir) / "rates_button.png");
    scene().Find("Settings Tab Rates")->GetComponent<Button>()->onClick();
    runner.Step(kFrame);
    scene().Find("Rates Freestyle")->GetComponent<Button>()->onClick();
    // Roll apart from pitch, which would cover it.
    scene().Find("Rates Roll Max Slider")->GetComponent<Slider>()->PlayerSet(500.0f);
    runner.Step(kFrame);
    const std::shared_ptr<Texture> shot = runner.StepAndCapture(kFrame);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("QD_SCREENSHOT_DIR")) shot->SavePng(fs::path(dir) / "rates_page.png");

    // Each axis' curve is drawn in the right part of the page, where the rows of the settings
    // window would be seen through it if the page were not solid.
    int painted[3] = {};
    for (int y = 0; y < shot->Height(); ++y)
        for (int x = shot->Width() / 2; x < shot->Width(); ++x)
            for (std::size_t a = 0; a < 3; ++a)
                painted[a] += Near(shot->GetPixel(x, y), AcroRatesPage::AxisColours()[a]) ? 1 : 0;
    for (int count : painted) EXPECT_GT(count, 200);
    // The curve's picture is the one the page painted for the preset.
    const Image* curve = scene().Find("Rates Curve")->GetComponent<Image>();
    ASSERT_TRUE(curve && curve->sprite);
    EXPECT_EQ(curve->sprite->texture, page().Picture());
}
