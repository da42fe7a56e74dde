/*
 * Draws the models by mesh name and checks from the pixels that they appear where expected. The
 * parameterised test frames one model at a time, and the others build a row of map models, an
 * assembled drone, boxes with an unknown mesh name and a plane seen from both sides. Each test
 * fills its scene through Build and reads the result from Draw. Two of them also save their
 * picture, and the unknown name is judged by the log as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GlTestSupport.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::Picture;

namespace {

// One model and the view that frames it. The mesh also serves as the test's name, so it must be
// unique in the list and fit for a test name.
struct Model {
    const char* mesh;
    Vector3 scale;     // as the map or the drone template scales it
    Vector3 lookFrom;  // camera offset from the model's origin
    float lookAtHeight;
};

class Models : public qd::testing::RenderTest, public ::testing::WithParamInterface<Model> {};

// Every model the game names is generated and lands in front of a camera pointed at it.
TEST_P(Models, DrawSomethingWhereTheyStand) {
    const Model m = GetParam();
    Build([&](Scene& s) {
        GameObject& o = Box(s, {0, 0, 0}, {0.6f, 0.45f, 0.3f}, 1.0f, m.mesh);
        o.GetTransform().SetLocalScale(m.scale);
        const Vector3 target{0, m.lookAtHeight, 0};
        // Aims from lookFrom at the point lookAtHeight above the origin. The tree, scaled 9 high,
        // is viewed from (6, 5, -12) towards (0, 4.5, 0), so the camera looks along (-6, -0.5,
        // 12).
        CameraAt(s, m.lookFrom, Quaternion::LookRotation(target - m.lookFrom));
    });
    const Picture p = Draw(160, 120);
    const auto notSky = [](Picture::Pixel px) { return !qd::testing::IsSky(px); };
    // The window is the middle 80 by 60 pixels, 4800 in all, so more than 384 of them must not be
    // sky. The top rows checked next must stay nearly all sky, which catches a model that fills
    // the view.
    EXPECT_GT(p.Share(40, 30, 120, 90, notSky), 0.08) << m.mesh << " is missing";
    EXPECT_GT(p.Share(0, 0, 160, 8, qd::testing::IsSky), 0.9) << m.mesh << " covers the whole view";
}

constexpr float kDrone = 0.12272f;

INSTANTIATE_TEST_SUITE_P(
    Render, Models,
    ::testing::Values(
        Model{"cube", {1, 1, 1}, {1.5f, 1.2f, -2.5f}, 0.0f}, Model{"sphere", {1, 1, 1}, {1.5f, 1.2f, -2.5f}, 0.0f},
        Model{"cylinder", {1, 1, 1}, {2, 1.5f, -3.5f}, 0.0f}, Model{"capsule", {1, 1, 1}, {2, 1.5f, -3.5f}, 0.0f},
        Model{"plane", {0.2f, 1, 0.2f}, {0, 2.5f, -2.5f}, 0.0f}, Model{"quad", {1, 1, 1}, {0, 0, -2}, 0.0f},
        Model{"tree", {2.8f, 9, 2.8f}, {6, 5, -12}, 4.5f}, Model{"rock", {2, 2, 2}, {2, 2, -4}, 1.0f},
        Model{"building", {12, 7, 18}, {18, 10, -24}, 3.5f}, Model{"pole", {0.4f, 6, 0.4f}, {1, 3, -3.5f}, 3.0f},
        Model{"pad", {1, 1, 1}, {1, 1.2f, -1.5f}, -0.1f}, Model{"gate", {3, 2, 1}, {1, 1, -4}, 0.0f},
        Model{"gate_round", {2.4f, 2.4f, 1}, {1, 1, -4}, 0.0f},
        Model{"drone_frame", {kDrone, kDrone, kDrone}, {0.2f, 0.2f, -0.3f}, 0.0f},
        Model{"propeller", {kDrone, kDrone, kDrone}, {0.04f, 0.1f, -0.1f}, 0.0f}),
    [](const ::testing::TestParamInfo<Model>& c) { return std::string(c.param.mesh); });

class ModelNames : public qd::testing::RenderTest {};

// Creates the folder on first use and accepts one that already exists; a failure to create it
// throws.
std::filesystem::path PictureDir() {
    const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
    std::filesystem::create_directories(dir);
    return dir;
}

// The map's models side by side on grass, each in its own fifth of the picture, saved for a
// look by eye.
TEST_F(ModelNames, MapModelsStandInALine) {
    // The order is shared with sizes and colours below and with the fifths of the picture, so a
    // new kind needs an entry in each array and new loop bounds.
    const char* const kinds[] = {"tree", "rock", "building", "pole", "gate"};
    Build([&](Scene& s) {
        GameObject& ground = s.CreateObject("Ground");
        ground.GetTransform().SetPosition({-100, 0, -100});
        auto& grass = ground.AddComponent<MeshRenderer>();
        grass.mesh = "terrain";
        // All four heights are zero, so the ground is flat. The shift by -100 on both axes is half
        // its 200 extent and centres it under the row.
        grass.renderMesh = std::make_shared<const Mesh>(TerrainMesh::Build(2, 2, 200, 200, {0, 0, 0, 0}));
        grass.materials = {Material{{0.36f, 0.55f, 0.25f}, "grass"}};
        // The sizes and colours the map gives them; the gate is lit.
        const Vector3 sizes[] = {{2.8f, 8, 2.8f}, {3, 3, 3}, {5, 5, 6}, {0.4f, 8, 0.4f}, {3, 2, 1}};
        const Color colours[] = {{0.2f, 0.42f, 0.16f},
                                 {0.55f, 0.5f, 0.45f},
                                 {0.62f, 0.18f, 0.13f},
                                 {0.5f, 0.5f, 0.48f},
                                 {1.0f, 0.55f, 0.05f}};
        for (int i = 0; i < 5; ++i) {
            // The models stand 6 apart at x = -12, -6, 0, 6 and 12, which puts one in each fifth
            // of the picture. Only the gate, at index 4, is raised off the ground.
            GameObject& o =
                Box(s, {-12.0f + 6.0f * static_cast<float>(i), i == 4 ? 2.5f : 0.0f, 12}, colours[i], 1, kinds[i]);
            o.GetTransform().SetLocalScale(sizes[i]);
        }
        CameraAt(s, {0, 3, -4}, Quaternion::Euler(6, 0, 0)).GetComponent<Camera>()->fieldOfView = 65;
    });
    const Picture p = Draw(640, 360);
    EXPECT_TRUE(p.SavePng(PictureDir() / "models.png"));
    const auto notSkyNorGrass = [](Picture::Pixel px) { return !qd::testing::IsSky(px) && !qd::testing::IsGreen(px); };
    // Each strip is 128 columns wide and leaves out the bottom 60 rows. Of its 38,400 pixels more
    // than 192 must be neither sky nor grass.
    for (int i = 0; i < 5; ++i) {
        // Trees are green too: their trunk and the shaded side still stand out from the grass.
        EXPECT_GT(p.Share(128 * i, 0, 128 * (i + 1), 300, notSkyNorGrass), 0.005) << kinds[i];
    }
}

// The racing drone as the chase camera sees it, frame and four propellers.
TEST_F(ModelNames, TheDroneHasItsBatteryAndPropellers) {
    Build([](Scene& s) {
        constexpr float k = 0.12272f;
        GameObject& drone = Box(s, {0, 0, 0}, Color::White(), 1, "drone_frame");
        drone.GetTransform().SetLocalScale({k, k, k});
        drone.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
        const float m = 0.078f;
        for (const Vector3 at : {Vector3{-m, 0, m}, Vector3{m, 0, m}, Vector3{m, 0, -m}, Vector3{-m, 0, -m}}) {
            GameObject& prop = Box(s, {}, Color::White(), 1, "propeller");
            prop.GetTransform().SetParent(&drone.GetTransform(), false);
            // The offsets are in world units, but a local position is scaled by the drone, so they
            // are divided by k: 0.078 / 0.12272 is about 0.64. As a child, the propeller also
            // turns with the drone's 30 degrees.
            prop.GetTransform().SetLocalPosition((at + Vector3{0, 0.028f, 0}) / k);
        }
        CameraAt(s, {0, 0.22f, -0.35f}, Quaternion::LookRotation(Vector3{0, -0.22f, 0.35f}));
    });
    const Picture p = Draw(640, 360);
    EXPECT_TRUE(p.SavePng(PictureDir() / "drone.png"));
    // The boxes are given plain white, which fails both predicates: its blue is too high for the
    // battery, and its red is not 30 below its blue for the blade.
    const auto battery = [](Picture::Pixel px) { return px.r > 150 && px.g > 120 && px.b < 80; };
    const auto blade = [](Picture::Pixel px) { return px.b > 180 && px.g > 160 && px.r < px.b - 30; };
    EXPECT_GT(p.Count(battery), 500);
    EXPECT_GT(p.Count(blade), 500);
}

TEST_F(ModelNames, AnUnknownNameWarnsOnceAndDrawsNothing) {
    auto log = std::make_shared<CapturingLogSink>();
    // The sink is added before Build, so a warning raised while the scene is being made is
    // captured too.
    app.GetLog().AddSink(log);
    Build([](Scene& s) {
        CameraAt(s, {0, 0, 0});
        Box(s, {0, 0, 4}, {0.9f, 0.1f, 0.1f}, 1.0f, "teapot");
        Box(s, {0.5f, 0, 4}, {0.9f, 0.1f, 0.1f}, 1.0f, "teapot");
    });
    Draw();
    const Picture p = Draw();
    EXPECT_EQ(p.Count(qd::testing::IsRed), 0);
    int warnings = 0;
    for (const auto& line : log->Lines())
        if (line.find("teapot") != std::string::npos) ++warnings;
    // Two boxes share the bad name and the scene is drawn twice, so a warning per object or per
    // frame would give more than one.
    EXPECT_EQ(warnings, 1);
}

// One-sided surfaces show their front only: the plane faces up.
TEST_F(ModelNames, APlaneIsSeenFromAboveOnly) {
    for (const float height : {3.0f, -3.0f}) {
        Build([&](Scene& s) {
            Box(s, {0, 0, 0}, {0.9f, 0.1f, 0.1f}, 1.0f, "plane");
            // The 0.01 offset keeps the view from being exactly vertical, where a look direction
            // parallel to the up axis would leave the camera's roll undefined.
            CameraAt(s, {0, height, -0.01f}, Quaternion::LookRotation({0, -height, 0.01f}));
        });
        const Picture p = Draw();
        EXPECT_EQ(qd::testing::IsRed(p.At(80, 60)), height > 0) << "camera at height " << height;
    }
}

}  // namespace
