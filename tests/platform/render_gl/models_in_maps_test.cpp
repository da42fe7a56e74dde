#include <gtest/gtest.h>

#include "support/DisplayPolicy.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderLook.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::Picture;

namespace {

// The game's maps with their models at the lowest quality and at the highest, drawn at the
// window's size and kept in the temporary folder for a look by eye.
class ModelsInMaps : public qd::testing::GameFixture {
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
        // The renderer is shared by the whole program.
        if (renderer) renderer->SetLook({});
    }

    void Open(const std::string& map) {
        Start(map);
        Frames(30);
    }

    // The first object drawn with the model `mesh`.
    GameObject* FirstWith(const std::string& mesh) {
        for (MeshRenderer* r : scene().GetRenderList().Items<MeshRenderer>())
            if (r->mesh == mesh) return &r->GetGameObject();
        return nullptr;
    }

    // A camera of its own over the game's, `back` metres from `target` and `up` above it.
    void LookAt(Vector3 target, Vector3 from, float fieldOfView = 60.0f) {
        GameObject& eye = scene().CreateObject("Close Up");
        eye.GetTransform().SetPositionAndRotation(from, Quaternion::LookRotation(target - from));
        auto& camera = eye.AddComponent<Camera>();
        camera.depth = 10;
        camera.fieldOfView = fieldOfView;
    }

    struct Pair {
        Picture low, high;
        int lowTriangles = 0, highTriangles = 0;
    };
    Pair Shots(const std::string& name) {
        Pair out;
        for (const RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
            renderer->SetLook({q, false});
            renderer->Render(scene(), kWidth, kHeight);
            Picture p{kWidth, kHeight, GlRenderer::ReadPixels(kWidth, kHeight)};
            const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
            std::filesystem::create_directories(dir);
            const auto file = dir / (name + (q == RenderQuality::Low ? "-low.png" : "-high.png"));
            EXPECT_TRUE(p.SavePng(file));
            const int triangles = renderer->LastStats().triangles;
            std::cout << "[ picture  ] " << file.string() << "  (" << triangles << " triangles)\n";
            (q == RenderQuality::Low ? out.low : out.high) = std::move(p);
            (q == RenderQuality::Low ? out.lowTriangles : out.highTriangles) = triangles;
        }
        return out;
    }

    // Pixels that differ between the two pictures, in a rect.
    static int Changed(const Pair& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Picture::Pixel a = p.low.At(x, y), b = p.high.At(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            }
        return n;
    }

    GlRenderer* renderer = nullptr;
};

// The player's own drone on its pad in the chase view: the detailed quad replaces the plain
// one where the drone stands, in the middle of the picture.
TEST_F(ModelsInMaps, TheChaseViewShowsTheDetailedQuadAboveLow) {
    Open("Field");
    prefs().SetInt(PrefKeys::Camera, 3);
    game().SetTrueCamera();
    Frames(2);
    const Pair p = Shots("models-field-chase");
    EXPECT_GT(p.highTriangles, p.lowTriangles);
    EXPECT_GT(Changed(p, kWidth / 3, kHeight / 3, kWidth * 2 / 3, kHeight), 500);
}

struct Scenery {
    const char* map;
    const char* mesh;
    float distance;  // how far back the camera stands, in the model's sizes
};

class ModelsInEveryMap : public ModelsInMaps, public ::testing::WithParamInterface<Scenery> {};

// A map's own gate, tree, rock or building close up: drawn detailed above Low, plain at Low.
TEST_P(ModelsInEveryMap, ShowTheirDetailedModelCloseUp) {
    const Scenery s = GetParam();
    Open(s.map);
    GameObject* thing = FirstWith(s.mesh);
    ASSERT_NE(thing, nullptr) << s.mesh << " in " << s.map;
    const Transform& t = thing->GetTransform();
    const Vector3 size = t.GetLossyScale();
    const bool standing = std::string(s.mesh) != "gate" && std::string(s.mesh) != "gate_round";
    const Vector3 centre = t.GetPosition() + Vector3{0.0f, standing ? size.y * 0.5f : 0.0f, 0.0f};
    const float reach = std::max({size.x, size.y, size.z}) * s.distance;
    const Vector3 back = t.GetRotation() * Vector3{0.35f, 0.25f, -1.0f}.Normalized();
    LookAt(centre, centre + back * reach);
    const Pair p = Shots(std::string("models-") + s.map + "-" + s.mesh);
    EXPECT_GT(p.highTriangles, p.lowTriangles);
    EXPECT_GT(Changed(p, kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4), kWidth * kHeight / 200);
}

INSTANTIATE_TEST_SUITE_P(Render, ModelsInEveryMap,
                         ::testing::Values(Scenery{"Field", "gate", 1.1f}, Scenery{"Forest", "tree", 1.3f},
                                           Scenery{"Canyon", "rock", 1.6f}, Scenery{"Field", "building", 1.4f},
                                           Scenery{"Lakes", "building", 1.4f}),
                         [](const ::testing::TestParamInfo<Scenery>& c) {
                             return std::string(c.param.map) + "_" + c.param.mesh;
                         });

}  // namespace
