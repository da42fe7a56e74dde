/*
 * Checks that sliders, toggles and input fields tell changes made by code from changes made by the
 * player. Setting a value through the WithoutNotify methods must leave the handlers uncalled,
 * while the Player methods and pointer events must report a value, but only when it really
 * changes. Tests hang a recording handler on one control, drive it, and compare the recorded
 * calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace qd;
using namespace qd::testing_ui;
using testing::ElementsAre;

namespace {

class ControlsTest : public UiTest {
protected:
    // A slider across x 100..300 on a 1280 x 720 screen.
    Slider& MakeSlider(float min, float max, bool whole = false) {
        GameObject& o = Box("Slider", {100, 100}, {200, 20});
        auto& slider = o.AddComponent<Slider>();
        slider.minValue = min;
        slider.maxValue = max;
        slider.wholeNumbers = whole;
        slider.onValueChanged = [this](float v) { sliderCalls.push_back(v); };
        return slider;
    }
    std::vector<float> sliderCalls;
};

TEST_F(ControlsTest, SliderValueFromCodeIsClampedAndSilent) {
    Slider& slider = MakeSlider(0.5f, 6.0f);
    struct Case {
        float set, expected;
    } cases[] = {{3.25f, 3.25f}, {-4.0f, 0.5f}, {99.0f, 6.0f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        slider.SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.expected) << c.set;
    }
    EXPECT_TRUE(sliderCalls.empty());
}

// The ties show the rule: 2.5 goes down to 2 and 3.5 up to 4, where rounding halves away from zero
// would give 3 for the first. 12.7 is still held to the maximum.
TEST_F(ControlsTest, WholeNumberSliderRoundsHalvesToEven) {
    Slider& slider = MakeSlider(0.0f, 10.0f, true);
    struct Case {
        float set, expected;
    } cases[] = {{2.4f, 2.0f}, {2.6f, 3.0f}, {2.5f, 2.0f}, {3.5f, 4.0f}, {12.7f, 10.0f}, {-0.4f, 0.0f}};
    for (const Case& c : cases) {
        slider.SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.expected) << c.set;
    }
    // The last case left the slider at 0, so 7.2, rounded to 7, is a change.
    slider.PlayerSet(7.2f);
    slider.PlayerSet(6.8f);  // rounds to the same 7: no second call
    EXPECT_THAT(sliderCalls, ElementsAre(7.0f));
}

TEST_F(ControlsTest, SliderPlayerSetCallsTheHandlerOnlyOnAChange) {
    Slider& slider = MakeSlider(0.0f, 1.0f);
    slider.PlayerSet(0.25f);
    slider.PlayerSet(0.25f);
    // Clamped to 1 first; the handler gets the clamped value, not the 3 that was asked for.
    slider.PlayerSet(3.0f);
    slider.PlayerSet(2.0f);  // clamps to the 1 it already holds
    slider.interactable = false;
    slider.PlayerSet(0.5f);
    EXPECT_THAT(sliderCalls, ElementsAre(0.25f, 1.0f));
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
}

// The value is the pointer's share of the width times the range: (150 - 100) / 200 * 60 = 15. The
// press ties the pointer to the slider, so moves outside its rect still count. The release repeats
// the last point and adds no call.
TEST_F(ControlsTest, SliderFollowsThePointerAcrossItsRect) {
    Slider& slider = MakeSlider(0.0f, 60.0f);
    eventSystem->PointerDown(0, {150, 110});  // a quarter across
    eventSystem->PointerMove(0, {250, 110});
    eventSystem->PointerMove(0, {900, 400});  // past the end, off the slider
    eventSystem->PointerMove(0, {0, 110});    // past the start
    eventSystem->PointerUp(0, {0, 110});
    EXPECT_THAT(sliderCalls, ElementsAre(15.0f, 45.0f, 60.0f, 0.0f));
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
}

// The handle covers x 190..210 and takes the hit but has no handler, so the press goes up to the
// slider and sets it to (200 - 100) / 200 = 0.5.
TEST_F(ControlsTest, SliderHandleOnTopStillDrivesTheSlider) {
    Slider& slider = MakeSlider(0.0f, 1.0f);
    Box("Handle", {90, 0}, {20, 20}, &slider.GetGameObject());  // over the middle of the track
    eventSystem->PointerDown(0, {200, 110});
    EXPECT_EQ(eventSystem->Raycast({200, 110})->GetName(), "Handle");
    EXPECT_THAT(sliderCalls, ElementsAre(0.5f));
}

TEST_F(ControlsTest, ToggleFromCodeIsSilentWhileClicksAndPlayerSetNotify) {
    GameObject& o = Box("Toggle", {100, 100}, {40, 40});
    auto& toggle = o.AddComponent<Toggle>();
    std::vector<bool> calls;
    toggle.onValueChanged = [&](bool on) { calls.push_back(on); };

    toggle.SetIsOnWithoutNotify(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_TRUE(calls.empty());

    eventSystem->Click({120, 120});
    EXPECT_TRUE(toggle.IsOn());
    eventSystem->Click({120, 120});
    EXPECT_FALSE(toggle.IsOn());
    toggle.PlayerSet(false);  // no change
    toggle.PlayerSet(true);
    eventSystem->PointerDown(0, {120, 120});
    eventSystem->PointerUp(0, {500, 500});  // slid off: no click
    toggle.interactable = false;
    eventSystem->Click({120, 120});
    toggle.PlayerSet(false);
    // The first two calls come from the clicks, the last from PlayerSet(true); the release off the
    // toggle and everything after interactable went false add nothing.
    EXPECT_THAT(calls, ElementsAre(true, false, true));
    EXPECT_TRUE(toggle.IsOn());
}

TEST_F(ControlsTest, InputFieldFromCodeIsSilentAndCutToTheLimit) {
    GameObject& o = Box("Name", {100, 100}, {300, 40});
    auto& field = o.AddComponent<InputField>();
    int calls = 0;
    field.onValueChanged = [&](const std::string&) { ++calls; };
    field.onEndEdit = [&](const std::string&) { ++calls; };
    field.characterLimit = 5;

    // Seven code points but twelve bytes in UTF-8; the limit of 5 keeps the five two-byte letters.
    field.SetTextWithoutNotify("Пилот-1");  // code points, not bytes
    EXPECT_EQ(field.GetText(), "Пилот");
    // A limit of 0 means no limit, not an empty text.
    field.characterLimit = 0;
    field.SetTextWithoutNotify("a much longer name");
    EXPECT_EQ(field.GetText(), "a much longer name");
    EXPECT_EQ(calls, 0);
}

TEST_F(ControlsTest, InputFieldTypingNotifiesAndEndEditReportsTheText) {
    GameObject& o = Box("Name", {100, 100}, {300, 40});
    auto& field = o.AddComponent<InputField>();
    std::vector<std::string> changes, ends;
    field.onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    field.onEndEdit = [&](const std::string& t) { ends.push_back(t); };
    field.characterLimit = 4;

    eventSystem->Click({150, 120});
    EXPECT_TRUE(field.IsFocused());
    // A call that alters the text reports once, with the final result: backspace then é turns abcd
    // into abcé, with no report of the abc in between.
    field.PlayerType("ab");
    field.PlayerType("cdé");  // only two fit
    field.PlayerType("\bé");  // delete one, type one: the limit counts characters
    field.PlayerType("zz");   // full: nothing changes
    field.PlayerType("\b\b");
    field.PlayerEndEdit();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_THAT(changes, ElementsAre("ab", "abcd", "abcé", "ab"));
    EXPECT_THAT(ends, ElementsAre("ab"));

    field.interactable = false;
    field.PlayerType("x");
    EXPECT_EQ(field.GetText(), "ab");
}

}  // namespace
