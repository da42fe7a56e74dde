/*
 * Checks how the graphics level is chosen, kept and handed to the renderer. A level given for the
 * run comes before a stored one, and a stored one before measuring; a measured level is written
 * back so that the next start can read it. The tests build a WindowQuality over the fixture's app
 * and a GlRenderer, then compare the renderer's look with the number under K::GraphicsQuality. The
 * store is the shared state: a settings button writes to it, and the living WindowQuality carries
 * the change on to its renderer.
 */
#include <gtest/gtest.h>

#include <optional>

#include "content/runner/WindowQuality.h"
#include "platform/core/GameObject.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/GraphicsQuality.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

class Quality : public GameFixture {};

}  // namespace

// What a hand-edited or damaged profile may hold: anything but a level sends the game back to
// measuring the machine.
TEST_F(Quality, OnlyAStoredLevelCountsAsAChoice) {
    // `store` damages or fills the preferences in its own way; `read` is what must come back, with
    // nullopt for no choice made.
    struct Case {
        const char* what;
        std::function<void(Preferences&)> store;
        std::optional<RenderQuality> read;
    };
    // Levels run from 0 to 2, so 3 and -1 lie just outside. The float 0.0 would be low if only its
    // number counted: the stored type must be right too.
    const Case cases[] = {
        {"absent", [](Preferences&) {}, std::nullopt},
        {"low", [](Preferences& p) { p.SetInt(K::GraphicsQuality, 0); }, RenderQuality::Low},
        {"medium", [](Preferences& p) { p.SetInt(K::GraphicsQuality, 1); }, RenderQuality::Medium},
        {"high", [](Preferences& p) { p.SetInt(K::GraphicsQuality, 2); }, RenderQuality::High},
        {"above", [](Preferences& p) { p.SetInt(K::GraphicsQuality, 3); }, std::nullopt},
        {"below", [](Preferences& p) { p.SetInt(K::GraphicsQuality, -1); }, std::nullopt},
        {"a float", [](Preferences& p) { p.SetFloat(K::GraphicsQuality, 0.0f); }, std::nullopt},
        {"a text", [](Preferences& p) { p.SetString(K::GraphicsQuality, "high"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that the value of one is not read in the next.
        auto prefs = Preferences::InMemory();
        c.store(*prefs);
        EXPECT_EQ(GraphicsQuality::Stored(*prefs), c.read) << c.what;
    }
    // Words are matched without regard to case, and an unknown or empty one gives nullopt, not
    // some default level.
    EXPECT_EQ(GraphicsQuality::Parse("HIGH"), RenderQuality::High);
    EXPECT_EQ(GraphicsQuality::Parse("Medium"), RenderQuality::Medium);
    EXPECT_EQ(GraphicsQuality::Parse("ultra"), std::nullopt);
    EXPECT_EQ(GraphicsQuality::Parse(""), std::nullopt);
}

TEST_F(Quality, TheFirstStartMeasuresOnceAndKeepsWhatItFound) {
    GlRenderer renderer;
    int measured = 0;
    // The counter tells a measured medium from a stored one, which look the same in the renderer.
    const auto measure = [&] {
        ++measured;
        return RenderQuality::Medium;
    };
    {
        // The inner scope ends this object before the second start, which then has only the store
        // to go by. The level is set on construction, with no frame run.
        const WindowQuality quality(app, renderer, std::nullopt, measure);
        EXPECT_EQ(renderer.Look().quality, RenderQuality::Medium);
    }
    EXPECT_EQ(prefs().GetInt(K::GraphicsQuality), 1);
    GlRenderer next;
    const WindowQuality again(app, next, std::nullopt, measure);
    EXPECT_EQ(next.Look().quality, RenderQuality::Medium);
    EXPECT_EQ(measured, 1);

    // A damaged value is measured again, and a screenshot run (no measure) draws low, storing nothing.
    prefs().SetFloat(K::GraphicsQuality, 2.0f);
    // The number 2.0 is high's, but a float is no level: the count goes from 1 to 2 and medium's 1
    // replaces it in the store.
    GlRenderer damaged;
    const WindowQuality remeasured(app, damaged, std::nullopt, measure);
    EXPECT_EQ(measured, 2);
    EXPECT_EQ(prefs().GetInt(K::GraphicsQuality), 1);
    // Without this the 1 just stored would be read, and the run without a measure would not show
    // its own level.
    prefs().DeleteAll();
    GlRenderer shot;
    const WindowQuality fixed(app, shot, std::nullopt, {});
    EXPECT_EQ(shot.Look().quality, RenderQuality::Low);
    EXPECT_FALSE(prefs().HasKey(K::GraphicsQuality));
}

TEST_F(Quality, TheCommandLineHoldsUntilThePlayerPicksALevel) {
    // Both the store and the measure say low, so high can come only from the level given for the
    // run.
    prefs().SetInt(K::GraphicsQuality, 0);
    GlRenderer renderer;
    RenderLook lens;
    lens.lens = true;
    renderer.SetLook(lens);
    const WindowQuality quality(app, renderer, RenderQuality::High, [] { return RenderQuality::Low; });
    EXPECT_EQ(renderer.Look().quality, RenderQuality::High);
    EXPECT_TRUE(renderer.Look().lens);  // the level alone changes
    // Other settings written meanwhile leave the run's level alone.
    prefs().SetFloat(K::SliderPitch, 2.0f);
    // Writing the 0 that is already there is no pick. The 1 below differs from it, and the
    // renderer follows at once, without a frame.
    prefs().SetInt(K::GraphicsQuality, 0);
    EXPECT_EQ(renderer.Look().quality, RenderQuality::High);
    prefs().SetInt(K::GraphicsQuality, 1);
    EXPECT_EQ(renderer.Look().quality, RenderQuality::Medium);
    // Not kept: the store holds what the player picked, never the command line's level.
    EXPECT_EQ(prefs().GetInt(K::GraphicsQuality), 1);
}

TEST_F(Quality, TheSettingsWindowStoresTheLevelAndTheRendererFollows) {
    Start();
    Frames(1);
    GlRenderer renderer;
    const WindowQuality quality(app, renderer, std::nullopt, [] { return RenderQuality::Low; });
    scene().Find("Settings Window")->SetActive(true);
    scene().Find("Settings Tab Graphics")->GetComponent<Button>()->Press();
    Frames(1);
    // The start measured low, so 2 comes first: each press then changes the level. The number is
    // at once the button's name, the stored value and the enum's value.
    for (int level : {2, 0, 1}) {
        GameObject* button = scene().Find("Quality " + std::to_string(level));
        ASSERT_TRUE(button);
        button->GetComponent<Button>()->Press();
        EXPECT_EQ(prefs().GetInt(K::GraphicsQuality), level);
        EXPECT_EQ(renderer.Look().quality, static_cast<RenderQuality>(level));
        // All three captions are looked at, since the one chosen before must also lose its bold.
        for (int i = 0; i < 3; ++i) {
            const Text* caption = scene().Find("Quality " + std::to_string(i) + " Caption")->GetComponent<Text>();
            EXPECT_EQ(caption->fontStyle == FontStyle::Bold, i == level) << level << " " << i;
        }
    }
}

TEST_F(Quality, TheSettingsWindowShowsTheFramesASecond) {
    Start();
    Frames(1);
    scene().Find("Settings Window")->SetActive(true);
    scene().Find("Settings Tab Sound")->GetComponent<Button>()->Press();
    Seconds(1.0f);  // 60 frames a game second, each 1/60 s of the clock
    const Text* rate = scene().Find("Frame Rate Now Value")->GetComponent<Text>();
    EXPECT_EQ(rate->GetText(), "60");
}
