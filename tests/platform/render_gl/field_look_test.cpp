#include <gtest/gtest.h>

#include "support/DisplayPolicy.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "content/GameContent.h"
#include "platform/render/Camera.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::Picture;

namespace {

// The game's maps as a new player first sees them, drawn at the game's window size. The
// pictures are kept in the temporary folder for a look by eye.
class MapLook : public qd::testing::GameFixture {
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

    void Open(const std::string& map) {
        Start(map);
        Frames(30);
    }

    void UseCameraSet(int set) {
        prefs().SetInt(PrefKeys::Camera, set);
        game().SetTrueCamera();
        Frames(2);
    }

    Picture Shot(const std::string& name) {
        renderer->Render(scene(), kWidth, kHeight);
        Picture p{kWidth, kHeight, GlRenderer::ReadPixels(kWidth, kHeight)};
        const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
        std::filesystem::create_directories(dir);
        const auto file = dir / (name + ".png");
        EXPECT_TRUE(p.SavePng(file));
        const GlRenderer::Stats& stats = renderer->LastStats();
        std::cout << "[ picture  ] " << file.string() << "  (" << stats.drawCalls << " draws, " << stats.triangles
                  << " triangles, " << stats.cpuMilliseconds << " ms)\n";
        return p;
    }

    GlRenderer* renderer = nullptr;
};

using FieldLook = MapLook;

TEST_F(FieldLook, OnBoardCameraSeesSkyAboveAndThePadBelow) {
    Open("Field");
    UseCameraSet(2);
    const Picture p = Shot("field-onboard");
    EXPECT_GT(p.Share(0, 0, kWidth, kHeight / 5, qd::testing::IsSky), 0.8);
    // Sitting on its pad, the drone looks out over the pad's slab and the grass beyond.
    EXPECT_LT(p.Share(0, kHeight * 4 / 5, kWidth, kHeight, qd::testing::IsSky), 0.05);
}

TEST_F(FieldLook, ChaseCameraSeesSkyAboveAndGrassBelow) {
    Open("Field");
    UseCameraSet(1);
    const Picture p = Shot("field-chase");
    EXPECT_GT(p.Share(0, 0, kWidth, kHeight / 5, qd::testing::IsSky), 0.8);
    EXPECT_GT(p.Share(0, kHeight * 4 / 5, kWidth, kHeight, qd::testing::IsGreen), 0.5);
}

// A camera high over the pond, drawn over the game's own: water, ground and obstacles from above.
TEST_F(FieldLook, FromAboveThePondShowsWaterAmongTheGrass) {
    Open("Field");
    GameObject& eye = scene().CreateObject("Overview");
    eye.GetTransform().SetPositionAndRotation({50, 45, -165}, Quaternion::LookRotation(Vector3{0, -45, 60}));
    auto& camera = eye.AddComponent<Camera>();
    camera.depth = 10;
    camera.fieldOfView = 60;
    const Picture p = Shot("field-pond");
    const auto water = [](Picture::Pixel px) { return px.b > px.r + 25 && px.b > px.g - 20 && px.b > 70; };
    EXPECT_GT(p.Share(kWidth / 3, kHeight / 3, kWidth * 2 / 3, kHeight * 2 / 3, water), 0.3);
    EXPECT_GT(p.Share(0, kHeight * 9 / 10, kWidth, kHeight, qd::testing::IsGreen), 0.5);
}

std::vector<std::string> MapNames() {
    App app;
    return RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
}

// Every map from each of the player's cameras (the fixed one, the chase camera, the on-board
// camera): a sky above the ground, and nothing left undrawn.
class EveryMap : public MapLook, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryMap, ShowsSkyAboveGroundFromEachCamera) {
    Open(GetParam());
    for (int set = 0; set < 3; ++set) {
        UseCameraSet(set);
        const Picture p = Shot("map-" + GetParam() + "-" + std::to_string(set));
        const auto ground = [](Picture::Pixel px) { return !qd::testing::IsSky(px); };
        // The fixed camera may look down into a canyon; the flying ones look out level.
        const double sky = p.Share(0, 0, kWidth, kHeight / 10, qd::testing::IsSky);
        EXPECT_GT(sky, set == 0 ? 0.02 : 0.5) << "camera set " << set;
        EXPECT_GT(p.Share(0, kHeight * 9 / 10, kWidth, kHeight, ground), 0.9) << "camera set " << set;
        EXPECT_EQ(p.Count(qd::testing::IsBlack), 0) << "camera set " << set;
    }
}

INSTANTIATE_TEST_SUITE_P(Render, EveryMap, ::testing::ValuesIn(MapNames()),
                         [](const ::testing::TestParamInfo<std::string>& c) { return c.param; });

}  // namespace
