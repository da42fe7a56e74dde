/*
 * Stores two slopes, has the settings window redraw its curve, and reads the painted green pixels
 * back from the resulting texture. The tests compare columns of that texture with known rows,
 * check that steep slopes stay inside the picture, and check that a redraw makes a new texture and
 * leaves the background untouched.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "profile/PrefKeys.h"
#include "settings/CurveVisualizer.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

class CurvePicture : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
    }
    CurveVisualizer& curve() { return *game().Settings->ImageInputCurve->GetComponent<CurveVisualizer>(); }
    // The reference is to the picture of this draw. The next call puts another texture in its
    // place, so copy the pixels before drawing again if both are needed.
    const Texture& Draw(float k1, float k2) {
        prefs().SetFloat(K::SliderCurveKey1, k1);
        prefs().SetFloat(K::SliderCurveKey2, k2);
        game().Settings->UpdateSettingsWindow(7);
        return *curve().Picture();
    }
    static bool Green(const Texture& t, int x, int y) { return t.GetPixel(x, y) == Color(0, 1, 0, 1); }
    // The painted rows of one column.
    static std::vector<int> Rows(const Texture& t, int x) {
        std::vector<int> rows;
        for (int y = 0; y < t.Height(); ++y)
            if (Green(t, x, y)) rows.push_back(y);
        return rows;
    }
};

}  // namespace

TEST_F(CurvePicture, ColumnsOfTheCurveAsTheSlopesShapeIt) {
    struct Case {
        float k1, k2;
        int column;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {-0.03f, 1.819535f, 184, {106, 107, 108}},
        {-0.03f, 1.819535f, 64, {61, 62, 63}},
        {1.0f, 1.0f, 125, {85, 86, 87}},
        {1.0f, 1.0f, 243, {165, 166, 167}},
        {0.0f, 0.0f, 184, {}},  // absent slopes: plain smoothstep, drawn normally
    };
    for (const Case& c : cases) {
        const Texture& t = Draw(c.k1, c.k2);
        // An empty list doesn't stand for an empty column: it asks for a line three rows thick and
        // leaves its height open.
        if (c.rows.empty()) {
            EXPECT_EQ(Rows(t, c.column).size(), 3u);
        } else {
            EXPECT_EQ(Rows(t, c.column), c.rows) << c.k1 << " " << c.k2 << " column " << c.column;
        }
    }
}

TEST_F(CurvePicture, OvershootIsHeldInsideItsHalf) {
    const Texture& t = Draw(6.0f, 0.0f);  // rises far above 1 in the middle
    EXPECT_TRUE(Green(t, 184, 167));
    EXPECT_TRUE(Green(t, 64, 5));
}

TEST_F(CurvePicture, TheBackgroundIsNeverPaintedAndRedrawsAreNewIdenticalPictures) {
    const std::vector<Color> background = curve().defaultImage->GetPixels();
    // GetPixels is copied here, so the first picture can still be compared once the second has
    // replaced it. The pointer below is compared and never dereferenced.
    const auto first = Draw(0.2f, 1.54f).GetPixels();
    const auto* firstTexture = curve().Picture().get();
    const auto second = Draw(0.2f, 1.54f).GetPixels();
    EXPECT_EQ(first, second);
    EXPECT_NE(curve().Picture().get(), firstTexture);
    EXPECT_EQ(curve().defaultImage->GetPixels(), background);
    // Column 243, the furthest one read above, needs a width of at least 244.
    EXPECT_GE(curve().defaultImage->Width(), 244);
    EXPECT_GE(curve().defaultImage->Height(), 169);
    // The image shows the picture painted last.
    auto* image = game().Settings->ImageInputCurve->GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture.get(), curve().Picture().get());
}
