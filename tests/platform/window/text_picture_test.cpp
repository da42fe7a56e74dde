/*
 * Renders writing straight into textures, with no window, and checks them by measuring instead of
 * comparing with stored pictures. A pixel counts as ink when its alpha is above one half, and
 * size, ink count and ink position then show whether the letters, weight, colour and height came
 * out right. The last test goes through LabelPictures, which keeps rendered pictures, to see that
 * oversized requests share one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/TextPicture.h"
#include "platform/ui/draw/LabelPictures.h"

using namespace qd;

namespace {

// Ink: pixels that are more than half covered.
int InkCount(const Texture& t) {
    int n = 0;
    for (const Color& c : t.GetPixels()) n += c.a > 0.5f ? 1 : 0;
    return n;
}

// The rows (from the bottom) holding ink.
std::pair<int, int> InkRows(const Texture& t) {
    // The start values are deliberately crossed: a picture without ink returns its height and -1,
    // so low is greater than high.
    int low = t.Height();
    int high = -1;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            if (t.GetPixel(x, y).a > 0.5f) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    return {low, high};
}

}  // namespace

TEST(TextPicture, DrawsEachLanguagesLettersAtTheAskedHeight) {
    struct Case {
        const char* text;
    };
    for (const Case c :
         {Case{"Throttle / Yaw"}, Case{"Газ / Рыскание"}, Case{"Aceleração / Guinada"}, Case{"Gas / Belok"}}) {
        const auto picture = TextPicture::Render(c.text, 40, Color::White(), false);
        ASSERT_TRUE(picture) << c.text;
        // The asked 40 is the height of the line; the picture may be up to four rows taller
        // because of the padding around it.
        EXPECT_GE(picture->Height(), 40) << c.text;
        EXPECT_LE(picture->Height(), 44) << c.text;
        EXPECT_GT(picture->Width(), 150) << c.text;
        EXPECT_GT(InkCount(*picture), 300) << c.text;
        // Transparent around the writing: the corners hold no ink.
        EXPECT_LT(picture->GetPixel(0, 0).a, 0.05f);
        EXPECT_LT(picture->GetPixel(picture->Width() - 1, picture->Height() - 1).a, 0.05f);
        EXPECT_GT(picture->Version(), 0u) << "applied, so a renderer uploads it";
    }
}

TEST(TextPicture, LettersTheFontHasAreNotDrawnAsTheMissingMark) {
    const auto missing = TextPicture::Render("\xEF\xBF\xBF", 40, Color::White(), false);  // a code point no font has
    ASSERT_TRUE(missing);
    for (const char* letter : {"Ж", "ã", "ç", "ё", "ğ"}) {
        const auto picture = TextPicture::Render(letter, 40, Color::White(), false);
        ASSERT_TRUE(picture);
        // Comparing all pixels also counts a picture of another size as different, so a letter
        // fails only if it matches the missing mark exactly.
        EXPECT_NE(picture->GetPixels(), missing->GetPixels()) << letter;
    }
}

TEST(TextPicture, LinesStackCentredAndBoldIsHeavier) {
    const auto one = TextPicture::Render("Yaw", 30, Color::White(), false);
    const auto two = TextPicture::Render("Throttle\nYaw", 30, Color::White(), false);
    ASSERT_TRUE(one && two);
    // Doubling the single line's picture counts its padding twice, while two lines in one picture
    // have it once; the slack of 4 makes up for that.
    EXPECT_GT(two->Height(), one->Height() * 2 - 4);
    // The short line sits in the middle of the long one's width.
    const auto [low, high] = InkRows(*two);
    int left = two->Width();
    int right = -1;
    // Rows count from the bottom, so the 20 rows from the lowest ink belong to "Yaw", the second
    // line. At a line height of 30 they stay clear of "Throttle" above it.
    for (int y = low; y < low + 20; ++y)
        for (int x = 0; x < two->Width(); ++x)
            if (two->GetPixel(x, y).a > 0.5f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) * 0.5, two->Width() * 0.5, 3.0);
    (void)high;

    const auto regular = TextPicture::Render("Throttle", 30, Color::White(), false);
    const auto bold = TextPicture::Render("Throttle", 30, Color::White(), true);
    EXPECT_GT(bold->Width(), regular->Width());
    // In whole numbers: if the regular face has 1000 ink pixels, the bold one needs more than
    // 1250.
    EXPECT_GT(InkCount(*bold), InkCount(*regular) * 5 / 4);
}

TEST(TextPicture, TakesTheColourAndScalesWithHeight) {
    const auto red = TextPicture::Render("Roll", 60, Color(1, 0, 0, 1), true);
    ASSERT_TRUE(red);
    bool sawInk = false;
    for (const Color& c : red->GetPixels()) {
        if (c.a <= 0.5f) continue;
        sawInk = true;
        // Exact equality holds even on soft edges, because coverage goes into alpha alone and does
        // not darken the colour.
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.g, 0.0f);
    }
    EXPECT_TRUE(sawInk);
    const auto half = TextPicture::Render("Roll", 30, Color(1, 0, 0, 1), true);
    // The padding does not grow with the letters and widths are whole pixels, so the ratio is only
    // close to 2.
    EXPECT_NEAR(static_cast<double>(red->Width()) / half->Width(), 2.0, 0.15);
    // Half-transparent colour gives half-covered ink.
    const auto faint = TextPicture::Render("Roll", 60, Color(1, 1, 1, 0.5f), true);
    float strongest = 0.0f;
    // The strongest alpha is taken because InkCount would be of no use here: fully covered pixels
    // only reach about 0.5, which is not above its threshold.
    for (const Color& c : faint->GetPixels()) strongest = std::max(strongest, c.a);
    EXPECT_NEAR(strongest, 0.5f, 0.01f);
}

TEST(TextPicture, NothingToDrawGivesAnEmptyPictureAndABadHeightNone) {
    const auto empty = TextPicture::Render("", 30, Color::White(), false);
    // An empty text is a valid request and gives a picture without ink, while a height of zero or
    // less gives null; callers can tell the two apart.
    ASSERT_TRUE(empty);
    EXPECT_EQ(InkCount(*empty), 0);
    EXPECT_EQ(TextPicture::Render("Yaw", 0, Color::White(), false), nullptr);
    EXPECT_EQ(TextPicture::Render("Yaw", -5, Color::White(), false), nullptr);
    // Broken UTF-8 still draws, as replacement marks, rather than failing.
    const auto broken = TextPicture::Render("Ya\xC3", 30, Color::White(), false);
    // The byte C3 opens a two-byte character whose second byte never comes, so the text ends in
    // the middle of a letter.
    ASSERT_TRUE(broken);
    EXPECT_GT(InkCount(*broken), 0);
}

// A label in the world grows with the camera's nearness: however large it is asked for, its
// picture stays within the largest one, and a long line shrinks to fit the width.
TEST(TextPicture, AnyAskedSizeGivesAPictureWithinTheLargest) {
    struct Case {
        std::string text;
        int pixelHeight;
    };
    const std::string longLine(400, 'W');
    // Doubling 1 << 30 already overflows a 32-bit int, so the height has to be bounded before it
    // is used in sums. The 400 letters test the width limit and the six lines the height limit.
    for (const Case& c : {Case{"Pilot", 100}, Case{"Pilot", 5000}, Case{"Pilot", 1 << 30}, Case{longLine, 300},
                          Case{"A\nB\nC\nD\nE\nF", 4000}}) {
        const auto picture = TextPicture::Render(c.text, c.pixelHeight, Color::White(), true);
        ASSERT_TRUE(picture) << c.text.substr(0, 10) << " at " << c.pixelHeight;
        EXPECT_LE(picture->Width(), TextPicture::kLargestWidth) << c.text.substr(0, 10) << " at " << c.pixelHeight;
        EXPECT_LE(picture->Height(), TextPicture::kLargestHeight) << c.text.substr(0, 10) << " at " << c.pixelHeight;
        // Six is the largest number of lines among the cases, so for the single-line ones this
        // bound is loose.
        EXPECT_LE(picture->Height(), TextPicture::kLargestLineHeight * 6 + 2 * TextPicture::kPadding);
        EXPECT_GT(InkCount(*picture), 50) << "still the writing, only smaller";
    }
    // Up to the bound, the asked height.
    const auto bounded = TextPicture::Render("Pilot", TextPicture::kLargestLineHeight, Color::White(), true);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->Height(), TextPicture::kLargestLineHeight + 2 * TextPicture::kPadding);
}

// A label that grows frame by frame past the largest picture keeps one picture, not one a size.
TEST(LabelPictures, SizesBeyondTheLargestShareOnePicture) {
    LabelPictures pictures;
    const auto first = pictures.Get("Kestrel", TextPicture::kLargestLineHeight + 1, true);
    ASSERT_TRUE(first);
    // Starts at the bound itself and climbs past it, one size a frame, so the picture must also
    // outlast each EndFrame.
    for (int pixels = TextPicture::kLargestLineHeight; pixels < 20000; pixels += 97) {
        EXPECT_LE(pictures.Get("Kestrel", pixels, true)->Height(),
                  TextPicture::kLargestLineHeight + 2 * TextPicture::kPadding);
        pictures.EndFrame();
    }
    // Compares pointers, not pixels: the picture made first must be the very one handed out at the
    // end.
    EXPECT_EQ(pictures.Get("Kestrel", 1 << 30, true), first);
    EXPECT_EQ(pictures.Size(), 1u);
}
