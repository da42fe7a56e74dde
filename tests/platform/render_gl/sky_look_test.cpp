#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderLook.h"
#include "platform/render/SunLight.h"
#include "platform/render/gl/ShaderSources.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::Picture;

namespace {

int Brightness(Picture::Pixel p) { return p.r + p.g + p.b; }

// The look is the shared renderer's: each test sets the level it draws at and puts Low back.
class SkyLook : public qd::testing::RenderTest, public ::testing::WithParamInterface<RenderQuality> {
protected:
    void TearDown() override {
        if (renderer) renderer->SetLook({});
    }
    Picture DrawAt(RenderQuality quality, int width = 320, int height = 240) {
        renderer->SetLook({quality});
        return Draw(width, height);
    }
    static void Keep(const Picture& p, const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(p.SavePng(dir / (name + ".png")));
        std::cout << "[ picture  ] " << (dir / (name + ".png")).string() << "\n";
    }
};

std::string LevelName(RenderQuality q) {
    return q == RenderQuality::Low ? "Low" : q == RenderQuality::Medium ? "Medium" : "High";
}

// Looking straight at the sun: a disc in the middle of the picture, clearly brighter than the
// sky a few degrees off it, at every level.
TEST_P(SkyLook, SunIsABrightDiscWhereTheSunIs) {
    Build([](Scene& s) {
        CameraAt(s, {0, 1, 0}, Quaternion::LookRotation(shaders::kSunDirection)).GetComponent<Camera>()->fieldOfView =
            40;
    });
    const Picture p = DrawAt(GetParam());
    Keep(p, "sky-sun-" + LevelName(GetParam()));
    const int centre = Brightness(p.At(p.width / 2, p.height / 2));
    EXPECT_GT(centre, 700);
    for (const auto& [dx, dy] : {std::pair{60, 0}, std::pair{-60, 0}, std::pair{0, 60}, std::pair{0, -60}})
        EXPECT_GT(centre, Brightness(p.At(p.width / 2 + dx, p.height / 2 + dy)) + 80) << dx << ", " << dy;
}

INSTANTIATE_TEST_SUITE_P(Render, SkyLook,
                         ::testing::Values(RenderQuality::Low, RenderQuality::Medium, RenderQuality::High),
                         [](const ::testing::TestParamInfo<RenderQuality>& c) { return LevelName(c.param); });

class SkyDetail : public SkyLook {};

// Above Low the sky's sun is the map's own, the one the shadows fall from: on Canyon, where the
// late sun stands low in the west, its glow is where that sun is and not where the plain look's is.
TEST_F(SkyDetail, TheSunStandsWhereTheMapsLightComesFrom) {
    const Vector3 canyon = SunLight::ForScene("Canyon").towards;
    const auto looking = [&](Vector3 towards) {
        Build(
            [towards](Scene& s) {
                CameraAt(s, {0, 1, 0}, Quaternion::LookRotation(towards)).GetComponent<Camera>()->fieldOfView = 40;
            },
            "Canyon");
        return DrawAt(RenderQuality::High);
    };
    const Picture atTheMapsSun = looking(canyon);
    Keep(atTheMapsSun, "sky-sun-Canyon-High");
    const int centre = Brightness(atTheMapsSun.At(atTheMapsSun.width / 2, atTheMapsSun.height / 2));
    EXPECT_GT(centre, 700);
    const Picture atThePlainSun = looking(shaders::kSunDirection);
    EXPECT_GT(centre, Brightness(atThePlainSun.At(atThePlainSun.width / 2, atThePlainSun.height / 2)) + 80);
}

// Above the horizon, away from the sun, the plain sky is a smooth gradient; from Medium on clouds break it up, and
// they drift: the same view a minute later differs.
TEST_F(SkyDetail, MediumSkyHasCloudsThatDrift) {
    Build([](Scene& s) { CameraAt(s, {0, 1, 0}, Quaternion::Euler(-35, 45, 0)); });
    const auto roughness = [](const Picture& p) {
        // Mean difference between neighbours across a row: a gradient gives almost none.
        long sum = 0, n = 0;
        for (int y = 10; y < p.height / 2; y += 4)
            for (int x = 0; x + 4 < p.width; x += 4, ++n)
                sum += std::abs(Brightness(p.At(x, y)) - Brightness(p.At(x + 4, y)));
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    const Picture low = DrawAt(RenderQuality::Low);
    const Picture medium = DrawAt(RenderQuality::Medium);
    Keep(low, "sky-clouds-Low");
    Keep(medium, "sky-clouds-Medium");
    EXPECT_LT(roughness(low), 1.0);
    EXPECT_GT(roughness(medium), 2.0) << roughness(low);
    Frames(60 * 60);
    const Picture later = DrawAt(RenderQuality::Medium);
    int changed = 0;
    for (int y = 0; y < later.height / 2; ++y)
        for (int x = 0; x < later.width; ++x)
            if (std::abs(Brightness(later.At(x, y)) - Brightness(medium.At(x, y))) > 12) ++changed;
    EXPECT_GT(changed, later.width * later.height / 40);
}

// The edge of a red box against the sky: a hard step at Low and Medium, blended pixels along it
// at High, where the edges are multisampled.
TEST_F(SkyDetail, EdgesAreSmoothAtHigh) {
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        Box(s, {0.3f, 0, 5}, {0.9f, 0.1f, 0.1f}, 2.0f).GetTransform().SetRotation(Quaternion::Euler(0, 0, 17));
    });
    const auto blended = [](const Picture& p) {
        return p.Count([](Picture::Pixel px) {
            // Neither the red paint nor the sky, but a mix of them.
            return px.r > 90 && px.b > 60 && px.r - px.b > 30 && px.b - px.g < 40;
        });
    };
    const Picture low = DrawAt(RenderQuality::Low);
    const Picture medium = DrawAt(RenderQuality::Medium);
    const Picture high = DrawAt(RenderQuality::High);
    Keep(high, "edges-High");
    EXPECT_LT(blended(low), 20);
    EXPECT_LT(blended(medium), 20);
    EXPECT_GT(blended(high), blended(low) + 40);
}

// The lens bends the picture as a wide FPV lens does: the middle keeps its scale, the edges are
// squeezed so that more of the world fits in, and only the camera that asks for it is bent.
TEST_F(SkyDetail, LensSqueezesMoreIntoTheEdgesOfItsCameraOnly) {
    Camera* camera = nullptr;
    Build([&](Scene& s) {
        camera = CameraAt(s, {0, 0, 0}).GetComponent<Camera>();
        camera->fieldOfView = 90;
        Box(s, {0, 0, 6}, {0.9f, 0.1f, 0.1f}, 1.0f);
        // Just beyond the right edge of the flat view (16:9 at 90 degrees: 60.6 degrees across
        // to each side).
        Box(s, Quaternion::Euler(0, 66, 0) * Vector3{0, 0, 6}, {0.1f, 0.1f, 0.9f}, 0.6f);
        // A second camera drawn over the top left corner, which asks for no lens.
        GameObject& inset = CameraAt(s, {0, 0, 0});
        inset.GetComponent<Camera>()->rect = {0.0f, 0.75f, 0.25f, 0.25f};
        inset.GetComponent<Camera>()->depth = 1;
    });
    for (const RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
        camera->lens = false;
        const Picture flat = DrawAt(q, 320, 180);
        camera->lens = true;
        const Picture bent = DrawAt(q, 320, 180);
        Keep(bent, "lens-" + LevelName(q));
        EXPECT_EQ(flat.Count(qd::testing::IsBlue), 0) << LevelName(q);
        EXPECT_GT(bent.Count(qd::testing::IsBlue), 10) << LevelName(q);
        const auto red = [](const Picture& p, bool inset) {
            const double share = p.Share(0, 0, 80, 45, qd::testing::IsRed);
            return inset ? share * 80 * 45 : p.Count(qd::testing::IsRed) - share * 80 * 45;
        };
        // Read again between pixels, its edge softens by about a pixel all round.
        EXPECT_NEAR(red(bent, false), red(flat, false), red(flat, false) * 0.3) << LevelName(q);
        // The inset shows the box in the middle of its own picture, unbent.
        EXPECT_GT(red(flat, true), 4) << LevelName(q);
        EXPECT_DOUBLE_EQ(red(bent, true), red(flat, true)) << LevelName(q);
    }
    camera->lens = false;
}

}  // namespace
