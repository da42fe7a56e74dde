#include <gtest/gtest.h>

#include "support/DisplayPolicy.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderLook.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::Picture;

namespace {

std::string LevelName(RenderQuality q) {
    return q == RenderQuality::Low ? "Low" : q == RenderQuality::Medium ? "Medium" : "High";
}

int Brightness(Picture::Pixel p) { return p.r + p.g + p.b; }

// The maps at each level of the look, drawn at the game's window size; the pictures are kept in
// the temporary folder for a look by eye.
class LevelLook : public qd::testing::GameFixture {
protected:
    static constexpr int kWidth = qd::testing::kBufferWidth;
    static constexpr int kHeight = qd::testing::kBufferHeight;

    void SetUp() override {
        std::string why;
        bool missing = false;
        renderer = qd::testing::SharedRenderer(why, missing);
        if (!renderer && missing) QD_NO_DISPLAY(why);
        ASSERT_NE(renderer, nullptr) << why;
    }
    void TearDown() override {
        if (renderer) renderer->SetLook({});
    }

    // A camera of our own, drawn over the game's.
    Camera& Eye(Vector3 at, Vector3 towards) {
        GameObject& eye = scene().CreateObject("Eye");
        eye.GetTransform().SetPositionAndRotation(at, Quaternion::LookRotation(towards));
        auto& camera = eye.AddComponent<Camera>();
        camera.depth = 10;
        camera.fieldOfView = 60;
        return camera;
    }

    Picture Shot(RenderQuality quality, const std::string& name) {
        renderer->SetLook({quality});
        renderer->Render(scene(), kWidth, kHeight);
        Picture p{kWidth, kHeight, GlRenderer::ReadPixels(kWidth, kHeight)};
        const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
        std::filesystem::create_directories(dir);
        const auto file = dir / (name + "-" + LevelName(quality) + ".png");
        EXPECT_TRUE(p.SavePng(file));
        const GlRenderer::Stats& stats = renderer->LastStats();
        std::cout << "[ picture  ] " << file.string() << "  (" << stats.drawCalls << " draws, " << stats.cpuMilliseconds
                  << " ms)\n";
        return p;
    }

    GlRenderer* renderer = nullptr;
};

// Mean brightness of a band of rows across the middle half of the picture.
double Band(const Picture& p, int y0, int y1) {
    long sum = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = p.width / 4; x < p.width * 3 / 4; ++x, ++n) sum += Brightness(p.At(x, y));
    return static_cast<double>(sum) / static_cast<double>(n);
}

// Out over the big lake, looking north and down: from Medium on the water mirrors more of the
// bright sky where it is seen at a grazing angle (far off) than where the eye looks down into it
// (near), and it is no longer the plain sheet of Low.
TEST_F(LevelLook, WaterReflectsMoreSkyAtAGrazingAngle) {
    Start("Lakes");
    Frames(10);
    Eye({0, 12, -60}, {0, -0.45f, 1});
    const Picture low = Shot(RenderQuality::Low, "lakes-water");
    const Picture medium = Shot(RenderQuality::Medium, "lakes-water");
    // The far band lies between the islands and the near one at the foot of the picture.
    const double nearWater = Band(medium, kHeight * 9 / 10, kHeight);
    const double farWater = Band(medium, kHeight * 25 / 100, kHeight * 35 / 100);
    EXPECT_GT(farWater, nearWater + 40) << "near " << nearWater << ", far " << farWater;
    int differ = 0;
    for (int y = kHeight / 2; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
            if (std::abs(Brightness(low.At(x, y)) - Brightness(medium.At(x, y))) > 20) ++differ;
    EXPECT_GT(differ, kWidth * kHeight / 32);
}

// The shore: where the ground lies a hand's breadth under the surface the water foams, a pale
// line round each island; Low draws the same deep colour right up to the grass.
TEST_F(LevelLook, IslandsHaveFoamAtTheShore) {
    Start("Lakes");
    Frames(10);
    Eye({0, 12, -60}, {0, -0.45f, 1});
    const auto foam = [](const Picture& p) {
        return static_cast<int>(p.Share(0, kHeight / 8, kWidth, kHeight / 3, [](Picture::Pixel px) {
            return px.r > 190 && px.g > 200 && px.b > 200 && px.b - px.r < 40;
        }) * kWidth * (kHeight / 3 - kHeight / 8));
    };
    const Picture low = Shot(RenderQuality::Low, "lakes-water");
    const Picture medium = Shot(RenderQuality::Medium, "lakes-water");
    EXPECT_GT(foam(medium), foam(low) + 300) << "low " << foam(low);
}

// The pilot's field of view setting is what the on-board picture shows: the gate ahead of the
// pad drawn smaller and more of the field round it as the lens widens, and the wide lens bends it.
TEST_F(LevelLook, FieldOfViewSettingWidensThePilotsPicture) {
    Start("Field");
    Frames(30);
    prefs().SetInt(PrefKeys::Camera, 2);
    game().SetTrueCamera();
    Frames(2);
    const auto ground = [](Picture::Pixel px) { return !qd::testing::IsSky(px); };
    prefs().SetFloat(PrefKeys::SliderFieldOfView, 90.0f);
    const Picture narrow = Shot(RenderQuality::Low, "field-fov90");
    prefs().SetFloat(PrefKeys::SliderFieldOfView, 130.0f);
    const Picture wide = Shot(RenderQuality::Low, "field-fov130");
    prefs().SetInt(PrefKeys::ToggleLens, 1);
    const Picture bent = Shot(RenderQuality::Low, "field-fov130-lens");
    // Tilted up, the lens sees the ground in the lower part; a wider one sees more of it.
    EXPECT_GT(wide.Share(0, 0, kWidth, kHeight, ground), narrow.Share(0, 0, kWidth, kHeight, ground) + 0.05);
    int differ = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2)
            if (std::abs(Brightness(bent.At(x, y)) - Brightness(wide.At(x, y))) > 30) ++differ;
    EXPECT_GT(differ, kWidth * kHeight / 80);
}

// Each map from the pad and from 30 m above it, at every level, for a look by eye; each level
// draws a whole picture.
class EveryLevel : public LevelLook, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryLevel, PadAndThirtyMetres) {
    Start(GetParam());
    Frames(30);
    prefs().SetInt(PrefKeys::Camera, 2);
    game().SetTrueCamera();
    Frames(2);
    for (const RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        const Picture pad = Shot(q, GetParam() + "-pad");
        EXPECT_EQ(pad.Count(qd::testing::IsBlack), 0);
    }
    const Vector3 at = drone().GetTransform().GetPosition() + Vector3{0, 30, 0};
    const Vector3 ahead = drone().GetTransform().GetForward();
    Eye(at, Vector3{ahead.x, -0.5f, ahead.z}).fieldOfView = 70;
    for (const RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        const Picture high = Shot(q, GetParam() + "-30m");
        EXPECT_EQ(high.Count(qd::testing::IsBlack), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Render, EveryLevel, ::testing::Values("Lakes", "Field"),
                         [](const ::testing::TestParamInfo<std::string>& c) { return c.param; });

}  // namespace
