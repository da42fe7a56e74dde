/*
 * Builds small user interfaces at known pixels, draws them in a real window and reads the captured
 * picture back to see what landed where. SetUp opens the window and makes the canvas; Element, Box
 * and Label then hang parts on it, and Ink, Share, Mean and single pixels measure the result.
 * Positions count from the bottom left, like the captured pictures. The last two tests go the
 * other way and inject mouse and keyboard input, which the game handles on the next frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "WindowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace qd;
using namespace qd::testing_window;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The gap between the limits leaves out the blended pixels at the edge of a shape or letter, which
// are neither clearly red nor clearly background.
bool Reddish(Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; }

// A 1280 x 720 window over an empty scene with one canvas; elements are placed in screen
// pixels (the canvas scale is 1 at this size).
class UiDrawing : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this check
        // the lines below would go on to open a window.
        if (IsSkipped()) return;
        app->RegisterScene("ui", [](Scene&) {});
        Open(1280, 720);
        app->LoadScene("ui");
        Scene::ConstructionScope scope(scene());
        scene().CreateObject("EventSystem").AddComponent<EventSystem>();
        // Kept because it is the parent of every element made without one of its own. It points to
        // an object living in the scene and stays null when the test is skipped.
        canvasObject = &scene().CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
    }

    Scene& scene() { return *app->GetActiveScene(); }

    // An element with its lower-left corner at (x, y) on the screen.
    GameObject& Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
        // With a parent given, the rect counts from that parent's lower-left corner, so it equals
        // screen pixels only if the parent itself starts at (0, 0).
        GameObject& o = scene().CreateObject(name, &(parent ? *parent : *canvasObject).GetTransform());
        o.AddComponent<RectTransform>().SetLayout({0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
        return o;
    }
    Image& Box(const std::string& name, Rect r, Color colour, GameObject* parent = nullptr) {
        Image& image = Element(name, r, parent).AddComponent<Image>();
        image.color = colour;
        return image;
    }
    Text& Label(Rect r, const std::string& text, int size, TextAnchor alignment, Color colour = kRed) {
        Text& label = Element("Label", r).AddComponent<Text>();
        label.SetText(text);
        label.fontSize = size;
        label.alignment = alignment;
        label.color = colour;
        return label;
    }

    // The ink bounds of the pixels for which `test` holds, within `area`.
    static Rect Ink(const Texture& picture, Rect area, const std::function<bool(Color)>& test) {
        // The bounds start inside out, so the first matching pixel sets all four of them.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                if (!test(picture.GetPixel(x, y))) continue;
                x0 = std::min(x0, static_cast<float>(x));
                y0 = std::min(y0, static_cast<float>(y));
                // A pixel reaches to the start of the next one, hence the 1: a single match at
                // (10, 5) gives the rect {10, 5, 1, 1}.
                x1 = std::max(x1, static_cast<float>(x + 1));
                y1 = std::max(y1, static_cast<float>(y + 1));
            }
        }
        // With no match the bounds are still inside out, and the caller gets a rect of zero size
        // instead of a huge negative one.
        return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
    }

    GameObject* canvasObject = nullptr;
};

std::shared_ptr<Texture> Quadrants() {
    // Rows from the bottom: red, green along the bottom; blue, white along the top.
    auto t = std::make_shared<Texture>(2, 2);
    t->SetPixel(0, 0, kRed);
    t->SetPixel(1, 0, kGreen);
    t->SetPixel(0, 1, kBlue);
    t->SetPixel(1, 1, kWhite);
    t->Apply();
    return t;
}

}  // namespace

TEST_F(UiDrawing, APictureIsDrawnTheRightWayUpAndFollowsNewPixels) {
    // Two by two pixels stretched over 200 by 200 give each a block of 100, and the probes sit in
    // the middle of the blocks: (590, 310) is the centre of the lower-left one.
    Image& image = Box("Picture", {540, 260, 200, 200}, kWhite);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Quadrants();
    image.sprite = sprite;
    auto shot = Capture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->GetPixel(590, 310), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(690, 310), kGreen));
    EXPECT_TRUE(Near(shot->GetPixel(590, 410), kBlue));
    EXPECT_TRUE(Near(shot->GetPixel(690, 410), kWhite));

    // Pixels written without Apply are not drawn yet; after it they are.
    sprite->texture->SetPixel(0, 0, kGreen);
    shot = Capture();
    EXPECT_TRUE(Near(shot->GetPixel(590, 310), kRed));
    sprite->texture->Apply();
    shot = Capture();
    EXPECT_TRUE(Near(shot->GetPixel(590, 310), kGreen));

    // The image's colour tints the picture.
    image.color = {1, 0, 1, 1};
    shot = Capture();
    // The white quarter is the one to probe, since white times the tint gives the tint itself.
    EXPECT_TRUE(Near(shot->GetPixel(690, 410), Color(1, 0, 1)));
}

TEST_F(UiDrawing, APictureKnownOnlyByNameLeavesNoBoxBehind) {
    // The background is measured before the image exists, in a patch well inside the place it will
    // take.
    const Color sky = Mean(*Capture(), {600, 300, 80, 80});
    Image& image = Box("Caption", {540, 260, 200, 200}, kWhite);
    auto sprite = std::make_shared<Sprite>();
    // The sprite has a name but no texture. An image that ignored this would fill its rect with
    // plain white, its own colour.
    sprite->name = "sticks/mode1_left_en";
    image.sprite = sprite;
    EXPECT_TRUE(Near(Mean(*Capture(), {600, 300, 80, 80}), sky, 0.01f));
}

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    bool clockwise;
    // Which quarters of the image are covered: lower left, lower right, upper left, upper right.
    bool lowerLeft, lowerRight, upperLeft, upperRight;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter; without
// it a failure would list the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class Fills : public UiDrawing, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fills, CoverThePartTheAmountAndDirectionSay) {
    const FillCase& c = GetParam();
    Image& image = Box("Fill", {540, 260, 200, 200}, kRed);
    image.filled = true;
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    image.fillClockwise = c.clockwise;
    const auto shot = Capture();
    ASSERT_TRUE(shot);
    auto covered = [&](float x, float y) { return Reddish(shot->GetPixel(static_cast<int>(x), static_cast<int>(y))); };
    // Probes well inside each quarter, away from the cut lines.
    EXPECT_EQ(covered(575, 285), c.lowerLeft) << "lower left";
    EXPECT_EQ(covered(705, 285), c.lowerRight) << "lower right";
    EXPECT_EQ(covered(575, 435), c.upperLeft) << "upper left";
    EXPECT_EQ(covered(705, 435), c.upperRight) << "upper right";
}

// Radial fills start straight down. Clockwise from there, a quarter covers the lower left and
// three quarters leave out only the lower right; anticlockwise, half covers the two right
// quarters. The names serve as test names too, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Image, Fills,
    ::testing::Values(
        FillCase{"RadialQuarterClockwiseStartsDownAndGoesLeft", FillMethod::Radial360, 0.25f, true, true, false, false,
                 false},
        FillCase{"RadialQuarterAnticlockwiseGoesRight", FillMethod::Radial360, 0.25f, false, false, true, false, false},
        FillCase{"RadialThreeQuartersClockwise", FillMethod::Radial360, 0.75f, true, true, false, true, true},
        FillCase{"RadialHalfAnticlockwise", FillMethod::Radial360, 0.5f, false, false, true, false, true},
        FillCase{"RadialNothing", FillMethod::Radial360, 0.0f, true, false, false, false, false},
        FillCase{"RadialWhole", FillMethod::Radial360, 1.0f, true, true, true, true, true},
        FillCase{"HorizontalHalfFromTheLeft", FillMethod::Horizontal, 0.5f, true, true, false, true, false},
        FillCase{"VerticalHalfFromTheBottom", FillMethod::Vertical, 0.5f, true, true, true, false, false}),
    [](const ::testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

TEST_F(UiDrawing, OnlyShownElementsAreDrawnAndLaterCanvasesOnTop) {
    GameObject& screen = Element("Screen", {0, 0, 1280, 720});
    Box("Hidden Child", {100, 100, 100, 100}, kRed, &screen);
    // Only the parent is switched off. The child stays active itself, so it vanishes only if
    // drawing looks at the whole chain of parents.
    screen.SetActive(false);
    Image& disabled = Box("Disabled", {300, 100, 100, 100}, kRed);
    // Here the object stays active and just its Image is disabled, which is a separate way of
    // being hidden.
    disabled.SetEnabled(false);
    Box("Shown", {500, 100, 100, 100}, kRed);

    // A canvas made first but sorted later covers one made after it.
    GameObject& top = scene().CreateObject("Top Canvas");
    top.AddComponent<Canvas>().sortingOrder = 5;
    top.AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& over = scene().CreateObject("Over", &top.GetTransform());
    over.AddComponent<RectTransform>().SetLayout({0, 0}, {0, 0}, {700, 100}, {100, 100}, {0, 0});
    over.AddComponent<Image>().color = kBlue;
    // Takes the same rect as the blue box and is made after it, so drawing in order of creation
    // would leave red on top; only the sorting order puts blue there.
    Box("Under", {700, 100, 100, 100}, kRed);

    const auto shot = Capture();
    ASSERT_TRUE(shot);
    EXPECT_FALSE(Reddish(shot->GetPixel(150, 150)));
    EXPECT_FALSE(Reddish(shot->GetPixel(350, 150)));
    EXPECT_TRUE(Reddish(shot->GetPixel(550, 150)));
    EXPECT_TRUE(Near(shot->GetPixel(750, 150), kBlue));
}

TEST_F(UiDrawing, TextSitsWhereItsAlignmentPutsIt) {
    struct Case {
        TextAnchor alignment;
        int size;                       // the largest are drawn from pictures rather than the font atlas
        bool left, right, top, bottom;  // which edge of the rect the ink hugs
    };
    const Rect box{340, 160, 600, 400};
    const Case cases[] = {{TextAnchor::UpperLeft, 40, true, false, true, false},
                          {TextAnchor::MiddleCenter, 40, false, false, false, false},
                          {TextAnchor::LowerRight, 40, false, true, false, true},
                          {TextAnchor::UpperLeft, 100, true, false, true, false},
                          {TextAnchor::MiddleCenter, 100, false, false, false, false},
                          {TextAnchor::LowerRight, 100, false, true, false, true}};
    for (const Case& c : cases) {
        Text& label = Label(box, "Height", c.size, c.alignment);
        const auto shot = Capture();
        const Rect ink = Ink(*shot, box, Reddish);
        // Labels stay in the scene after their case, so each is switched off once captured;
        // otherwise its ink would be measured again with the next one.
        label.GetGameObject().SetActive(false);
        const std::string what = std::to_string(static_cast<int>(c.alignment)) + " at " + std::to_string(c.size);
        // Stops at missing writing, whose zero rect would make the edge comparisons below
        // meaningless.
        ASSERT_GT(ink.width, c.size * 1.0f) << what;
        // Glyphs keep some bearing from the rect's edges, in proportion to their size.
        const float edge = c.size * 0.3f;
        // Each comparison works both ways: at size 40 the limit is 12 pixels, so an edge marked
        // true must have ink within 12 and one marked false must not.
        EXPECT_EQ(ink.x - box.x < edge, c.left) << what;
        EXPECT_EQ(box.x + box.width - (ink.x + ink.width) < edge, c.right) << what;
        EXPECT_EQ(box.y + box.height - (ink.y + ink.height) < edge, c.top) << what;
        EXPECT_EQ(ink.y - box.y < edge, c.bottom) << what;
        if (c.alignment == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(ink.Center().x, box.Center().x, 4.0f) << what;
            // The vertical limit grows with the size, 6 pixels at 40 and 15 at 100, because the
            // tall H and the hanging g do not balance around the middle of the line.
            EXPECT_NEAR(ink.Center().y, box.Center().y, c.size * 0.15f) << what;
        }
    }
}

TEST_F(UiDrawing, TextTakesItsSizeLinesStackAndLongLinesWrap) {
    const Rect box{140, 160, 1000, 400};
    // Draws one text by itself, measures it and switches the label off again, so the calls below
    // do not see each other's ink.
    auto inkOf = [&](const std::string& text, int size) {
        Text& label = Label(box, text, size, TextAnchor::MiddleCenter);
        const Rect ink = Ink(*Capture(), box, Reddish);
        label.GetGameObject().SetActive(false);
        return ink;
    };
    const Rect small = inkOf("HHHH", 20);
    const Rect large = inkOf("HHHH", 60);
    // Size 120 is among those drawn from pictures and 20 comes from the font atlas, so comparing
    // them shows that both ways of drawing agree on scale.
    const Rect huge = inkOf("HHHH", 120);
    // Ink is measured in whole pixels, and at size 20 a single pixel more or less shifts the ratio
    // noticeably, hence the wide tolerance.
    EXPECT_NEAR(large.height / small.height, 3.0f, 0.35f);
    EXPECT_NEAR(large.width / small.width, 3.0f, 0.35f);
    EXPECT_NEAR(huge.height / small.height, 6.0f, 0.6f);
    EXPECT_NEAR(huge.width / small.width, 6.0f, 0.6f);
    const Rect twoLines = inkOf("HHHH\nHHHH", 40);
    const Rect oneLine = inkOf("HHHH", 40);
    EXPECT_NEAR(twoLines.width, oneLine.width, 2.0f);
    EXPECT_GT(twoLines.height, oneLine.height * 1.9f);
    // A line too long for its rect wraps at a space instead of running out of it.
    Label({540, 160, 200, 400}, "wide wide wide wide wide", 30, TextAnchor::MiddleCenter);
    // The whole screen is searched, not just the label's rect, so that writing running out of it
    // would be seen. The rect spans x 540 to 740 and the limits allow 10 pixels on either side.
    const Rect wrapped = Ink(*Capture(), {0, 0, 1280, 720}, Reddish);
    EXPECT_GE(wrapped.x, 530.0f);
    EXPECT_LE(wrapped.x + wrapped.width, 750.0f);
    // One line at size 30 cannot have ink taller than 40, so this shows that there are at least
    // two.
    EXPECT_GT(wrapped.height, 40.0f);
}

TEST_F(UiDrawing, PortugueseAndRussianLettersAreDrawnNotReplaced) {
    const Rect box{340, 160, 600, 400};
    auto inkOf = [&](const std::string& text, FontStyle style) {
        Text& label = Label(box, text, 48, TextAnchor::MiddleCenter);
        label.fontStyle = style;
        const auto shot = Capture();
        label.GetGameObject().SetActive(false);
        return Ink(*shot, box, Reddish);
    };
    // A letter the font lacks comes out as the same replacement mark every time.
    const Rect missing = inkOf("?", FontStyle::Normal);
    for (const char* letters : {"Ж", "ã", "ç", "ё"}) {
        const Rect ink = inkOf(letters, FontStyle::Normal);
        // A letter passes if either its width or its height differs from the mark's; it fails only
        // when both agree.
        EXPECT_FALSE(ink.width == missing.width && ink.height == missing.height) << letters;
    }
    // Accents reach above the plain letter.
    EXPECT_GT(inkOf("ã", FontStyle::Normal).height, inkOf("a", FontStyle::Normal).height + 4.0f);
    // Bold is a face of its own, wider than the regular one.
    EXPECT_GT(inkOf("Высота", FontStyle::Bold).width, inkOf("Высота", FontStyle::Normal).width + 4.0f);
}

TEST_F(UiDrawing, ASliderShowsItsValueAndAToggleItsState) {
    GameObject& sliderObject = Element("Slider", {440, 500, 400, 20});
    sliderObject.AddComponent<Image>().color = {0.3f, 0.3f, 0.3f, 1};
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 4;
    // On a track from 440 to 840, the value 1 of 4 puts the handle at 440 + 0.25 * 400 = 540, and
    // the value 3 set later puts it at 740.
    slider.SetValueWithoutNotify(1);  // a quarter of the way
    GameObject& toggleObject = Element("Toggle", {600, 200, 80, 40});
    Toggle& toggle = toggleObject.AddComponent<Toggle>();

    // The searched area reaches 40 pixels past the ends of the track and 20 above and below it, so
    // the handle is caught whole. The track's grey of 0.3 is far under the limit of 0.85 and does
    // not pull the centre aside.
    auto handleX = [&](const Texture& shot) {
        const Rect ink =
            Ink(shot, {400, 480, 480, 60}, [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; });
        return ink.Center().x;
    };
    // Looks for a mid blue: the upper limits on red and green keep white parts of the toggle from
    // counting as the tick.
    auto tickShare = [&](const Texture& shot) {
        return Share(shot, {600, 200, 80, 40},
                     [](Color c) { return c.b > 0.8f && c.r < 0.5f && c.g > 0.5f && c.g < 0.8f; });
    };
    auto shot = Capture();
    EXPECT_NEAR(handleX(*shot), 540.0f, 4.0f);
    // Exactly zero: with the toggle off, not one pixel of the tick may be drawn.
    EXPECT_EQ(tickShare(*shot), 0.0f);

    slider.SetValueWithoutNotify(3);
    toggle.SetIsOnWithoutNotify(true);
    shot = Capture();
    EXPECT_NEAR(handleX(*shot), 740.0f, 4.0f);
    EXPECT_GT(tickShare(*shot), 0.02f);
}

TEST_F(UiDrawing, ClicksReachTheGameAndNotTheDrawingLibrary) {
    // Near the top, where a mix-up of the two y directions would miss it.
    GameObject& b = Element("Button", {100, 600, 200, 80});
    b.AddComponent<Image>().color = kBlue;
    int clicks = 0;
    b.AddComponent<Button>().onClick = [&] { ++clicks; };
    Frames(1);
    const Vector2 at = WindowPoint({200, 640});
    // Press and release arrive within the same frame and must still make one click, neither lost
    // nor counted twice.
    inject->MouseDown(at.x, at.y);
    inject->MouseUp(at.x, at.y);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The same place mirrored top to bottom is empty screen.
    const Vector2 mirrored = WindowPoint({200, 80});
    inject->MouseDown(mirrored.x, mirrored.y);
    inject->MouseUp(mirrored.x, mirrored.y);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDrawing, TypingGoesToTheFieldThePlayerClickedAndShowsInIt) {
    GameObject& fieldObject = Element("Name", {440, 400, 400, 50});
    fieldObject.AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 1};
    InputField& field = fieldObject.AddComponent<InputField>();
    std::string ended;
    field.onEndEdit = [&](const std::string& text) { ended = text; };
    // Captured while the field is still empty, to compare with the picture taken after typing.
    const auto blank = Capture();

    // Typed before the field has the keyboard: nowhere to go.
    inject->Text("x");
    Frames(1);
    EXPECT_EQ(field.GetText(), "");

    const Vector2 at = WindowPoint({640, 425});
    inject->MouseDown(at.x, at.y);
    inject->MouseUp(at.x, at.y);
    Frames(1);
    ASSERT_TRUE(field.IsFocused());
    // The extra x is there for the backspace to remove. The Cyrillic letters that follow take two
    // bytes each in UTF-8, so the text must hold whole characters, not single bytes.
    inject->Text("Pilotx");
    inject->Key("backspace", true);
    inject->Key("backspace", false);
    inject->Text("Жё");
    Frames(1);
    EXPECT_EQ(field.GetText(), "PilotЖё");
    const auto typed = Capture();
    const auto light = [](Color c) { return Luma(c) > 0.7f; };
    // The empty field has no light pixel at all, so the light ones in the second picture come from
    // the editing.
    EXPECT_EQ(Share(*blank, {440, 400, 400, 50}, light), 0.0f);
    EXPECT_GT(Share(*typed, {440, 400, 400, 50}, light), 0.01f);

    // Return ends the editing: the callback receives the full text and the field gives up the
    // keyboard.
    inject->Key("return", true);
    inject->Key("return", false);
    Frames(1);
    EXPECT_EQ(ended, "PilotЖё");
    EXPECT_FALSE(field.IsFocused());
}
