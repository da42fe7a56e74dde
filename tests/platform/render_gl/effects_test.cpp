/*
 * Draws small scenes with outlines, lines, particles and translucent surfaces, and judges them by
 * the colours of their pixels. Build fills a scene, Draw returns a Picture of it, and the checks
 * sample single pixels or count those that a colour predicate accepts; the particle tests also run
 * Frames to let time pass. Scene colours, camera positions, sample points and thresholds depend on
 * one another, so a change to one means checking the rest.
 */
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::IsRed;
using qd::testing::IsSky;
using qd::testing::Picture;

namespace {

// The outline's {1, 0, 1} passes, while the box's red has too little blue: 0.1 of 255 is about 26,
// far below 150.
bool IsMagenta(Picture::Pixel p) { return p.r > 150 && p.b > 150 && p.g < 80; }

struct OutlineCase {
    const char* name;
    bool outlined;
    bool enabled;
    bool onParent;  // the component sits on the box's parent
};

class Outlines : public qd::testing::RenderTest, public ::testing::WithParamInterface<OutlineCase> {};

// The outline may sit on the box or on its parent, which is given no mesh here, so in the parent
// case the ring must still appear around the child.
TEST_P(Outlines, RingTheObjectInTheirColour) {
    const OutlineCase c = GetParam();
    Build([&](Scene& s) {
        CameraAt(s, {0, 0, 0});
        GameObject& holder = s.CreateObject("Holder");
        GameObject& box = Box(s, {0, 0, 6}, {0.9f, 0.1f, 0.1f});
        box.GetTransform().SetParent(&holder.GetTransform());
        if (c.outlined) {
            auto& outline = (c.onParent ? holder : box).AddComponent<Outline>();
            outline.outlineColor = {1, 0, 1};
            outline.outlineWidth = 4;
            outline.SetEnabled(c.enabled);
        }
    });
    const Picture p = Draw();
    // Walk in from the left edge along the middle row to the box.
    int edge = 0;
    while (edge < p.width / 2 && !IsRed(p.At(edge, 60))) ++edge;
    ASSERT_LT(edge, p.width / 2) << "the box is missing";
    const bool shown = c.outlined && c.enabled;
    // The ring is 4 wide, so two pixels out lies inside it and eight out lies past it. With the
    // first red at column 60, column 58 must be magenta and column 52 sky.
    EXPECT_EQ(IsMagenta(p.At(edge - 2, 60)), shown);
    EXPECT_TRUE(IsSky(p.At(edge - 8, 60)));
    EXPECT_TRUE(IsRed(p.At(80, 60))) << "the outline covers the object";
    EXPECT_EQ(p.Count(IsMagenta) > 0, shown);
}

INSTANTIATE_TEST_SUITE_P(Render, Outlines,
                         ::testing::Values(OutlineCase{"None", false, true, false},
                                           OutlineCase{"OnTheObject", true, true, false},
                                           OutlineCase{"OnAParent", true, true, true},
                                           OutlineCase{"Disabled", true, false, false}),
                         [](const ::testing::TestParamInfo<OutlineCase>& c) { return std::string(c.param.name); });

class Effects : public qd::testing::RenderTest {};

TEST_F(Effects, LinesRunThroughTheirPointsInTheirColour) {
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        auto& line = s.CreateObject("Line").AddComponent<LineRenderer>();
        line.color = {1.0f, 0.9f, 0.0f};
        line.width = 0.2f;
        // The path runs level from x = -3 to 0, then turns straight up to y = 2. The sample at
        // (60, 45) lies in the corner between the two segments, which must stay sky.
        line.SetPositions({{-3, 0, 5}, {0, 0, 5}, {0, 2, 5}});
    });
    const Picture p = Draw();
    const auto yellow = [](Picture::Pixel px) { return px.r > 200 && px.g > 180 && px.b < 80; };
    EXPECT_TRUE(yellow(p.At(60, 60)));  // on the first segment, left of the middle
    EXPECT_TRUE(yellow(p.At(80, 45)));  // on the second, going up
    EXPECT_TRUE(IsSky(p.At(60, 45)));
    EXPECT_TRUE(IsSky(p.At(100, 60)));  // the line ends at the middle
}

struct EffectCase {
    const char* effect;
    bool (*looksLike)(Picture::Pixel);
};

class Particles : public qd::testing::RenderTest, public ::testing::WithParamInterface<EffectCase> {};

// A dark wall behind the effect, so that nothing but particles is bright.
void EffectScene(Scene& s, const char* effect) {
    // The wall is 10 across and centred at z = 6, so its near face stands at z = 1. The tests find
    // the system's object by the name "Effect", so the two must match.
    CameraAt(s, {0, 0.5f, -2.5f});
    Box(s, {0, 0, 6}, {0.05f, 0.05f, 0.05f}, 10.0f);
    auto& system = s.CreateObject("Effect").AddComponent<ParticleSystem>();
    system.effect = effect;
    system.Play();
}

bool IsSplash(Picture::Pixel p) { return p.r > 120 && p.g > 140 && p.b > 160; }

TEST_P(Particles, FlyWhilePlayingAndFadeOnceTheSystemIsGone) {
    const EffectCase c = GetParam();
    Build([&](Scene& s) { EffectScene(s, c.effect); });
    Draw();
    Frames(6);
    const Picture flying = Draw(320, 240);
    EXPECT_GT(flying.Count(c.looksLike), 100) << c.effect << " shows nothing";

    // Particles already in flight must run out within the 90 frames below, as a single matching
    // pixel left after them fails the test.
    app.GetActiveScene()->Destroy(*app.GetActiveScene()->Find("Effect"));
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        Draw();
    }
    EXPECT_EQ(Draw(320, 240).Count(c.looksLike), 0) << c.effect << " outlives its system";
}

INSTANTIATE_TEST_SUITE_P(Render, Particles,
                         ::testing::Values(EffectCase{"sparks",
                                                      [](Picture::Pixel p) {
                                                          // Red must lead green by 40 and green lead blue by
                                                          // 20: (220, 150, 60) passes, while a grey (200, 200,
                                                          // 200) fails because 200 is not above 240.
                                                          return p.r > 150 && p.r > p.g + 40 && p.g > p.b + 20;
                                                      }},
                                           EffectCase{"splash", IsSplash}),
                         [](const ::testing::TestParamInfo<EffectCase>& c) { return std::string(c.param.effect); });

TEST_F(Effects, AStoppedSystemEmitsNoMore) {
    Build([](Scene& s) { EffectScene(s, "splash"); });
    const auto splash = IsSplash;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        Draw();
    }
    // Stop leaves the object and its component in place, so the same system can be played again
    // below.
    app.GetActiveScene()->Find("Effect")->GetComponent<ParticleSystem>()->Stop();
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        Draw();
    }
    EXPECT_EQ(Draw(320, 240).Count(splash), 0);
    // Played again, it bursts again.
    app.GetActiveScene()->Find("Effect")->GetComponent<ParticleSystem>()->Play();
    Frames(3);
    Draw();
    EXPECT_GT(Draw(320, 240).Count(splash), 100);
}

}  // namespace

// A see-through blue pane half over a red box; behind an opaque wall it is hidden.
TEST_F(Effects, TranslucentSurfacesShowWhatLiesBehindAndHideBehindWhatIsOpaque) {
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        Box(s, {0, 0, 6}, {0.9f, 0.1f, 0.1f}, 1.2f);
        // The pane spans x 0.2 to 0.8 with its near face at z = 2.7. The box's right edge, 0.6 at
        // z = 5.4, appears at 0.3 on that plane, so only the strip from 0.2 to 0.3 has red behind
        // it.
        GameObject& pane = Box(s, {0.5f, 0, 3}, {0.1f, 0.15f, 0.9f, 0.4f}, 0.6f);
        pane.GetComponent<MeshRenderer>()->GetMaterial().shading = Material::Shading::Translucent;
        GameObject& hidden = Box(s, {-4, 0, 9}, {0.1f, 0.15f, 0.9f, 0.4f}, 0.6f);
        hidden.GetComponent<MeshRenderer>()->GetMaterial().shading = Material::Shading::Translucent;
        Box(s, {-2.4f, 0, 5}, {0.9f, 0.1f, 0.1f}, 1.5f);  // the wall in front of it
    });
    const Picture p = Draw(320, 240);
    // Find the pane's middle: through it, the red box tinted blue, neither colour alone.
    const auto mixed = [](Picture::Pixel c) { return c.r > 100 && c.b > 60 && c.g < 90; };
    double x = 0, y = 0;
    // With ordinary blending at alpha 0.4, before lighting, red is 0.4 * 0.1 + 0.6 * 0.9 = 0.58
    // and blue 0.4 * 0.9 + 0.6 * 0.1 = 0.42, about 148 and 107 of 255. Either surface alone misses
    // one threshold.
    ASSERT_TRUE(p.Centroid(mixed, x, y));
    EXPECT_GT(x, 165.0);
    EXPECT_LT(x, 190.0);
    // Over the sky it is a paler blue, and the sky shows through.
    EXPECT_GT(p.At(210, static_cast<int>(y)).b, 200);
    EXPECT_GT(p.At(210, static_cast<int>(y)).r, 90);
    // Nothing of the hidden pane tints the wall before it.
    EXPECT_EQ(p.Share(0, 0, 150, 240, mixed), 0.0);
}
