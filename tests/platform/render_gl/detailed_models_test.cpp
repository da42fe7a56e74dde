#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderLook.h"
#include "platform/render/TerrainMesh.h"
#include "platform/render/gl/ProceduralModels.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::Picture;

namespace {

struct Bounds {
    Vector3 lo, hi;
};

Bounds BoundsOf(const Mesh& m) {
    Bounds b{{m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz},
             {m.vertices[0].px, m.vertices[0].py, m.vertices[0].pz}};
    for (const MeshVertex& v : m.vertices) {
        b.lo = {std::min(b.lo.x, v.px), std::min(b.lo.y, v.py), std::min(b.lo.z, v.pz)};
        b.hi = {std::max(b.hi.x, v.px), std::max(b.hi.y, v.py), std::max(b.hi.z, v.pz)};
    }
    return b;
}

int Triangles(const Mesh& m) { return static_cast<int>(m.indices.size() / 3); }

// The share of the model's surface painted through `material`.
double PaintedShare(const Mesh& m, float material) {
    double painted = 0.0, all = 0.0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        const Vector3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pc{c.px, c.py, c.pz};
        const double area = Vector3::Cross(pb - pa, pc - pa).Magnitude();
        all += area;
        if (a.material == material) painted += area;
    }
    return all > 0.0 ? painted / all : 0.0;
}

struct Fit {
    const char* name;
    // How far each face of the detailed model's box may stand from the plain one's, as a share
    // of the plain model's extent on that axis.
    float slack;
};

class DetailedFit : public ::testing::TestWithParam<Fit> {};

// Colliders, pads and cameras were fitted to the plain models: the detailed ones fill the same
// box about the same origin, so the maps and the drone stay where they were.
TEST_P(DetailedFit, FillsThePlainModelsBox) {
    const Fit f = GetParam();
    const auto plain = ProceduralModels::Build(f.name, false);
    const auto rich = ProceduralModels::Build(f.name, true);
    ASSERT_TRUE(plain && rich);
    EXPECT_GT(Triangles(*rich), Triangles(*plain)) << "no detailed model of " << f.name;
    const Bounds p = BoundsOf(*plain), r = BoundsOf(*rich);
    const Vector3 extent = p.hi - p.lo;
    const auto near = [&](float a, float b, float size) { return std::fabs(a - b) <= f.slack * size; };
    EXPECT_TRUE(near(r.lo.x, p.lo.x, extent.x) && near(r.hi.x, p.hi.x, extent.x))
        << f.name << " x " << r.lo.x << ".." << r.hi.x << " against " << p.lo.x << ".." << p.hi.x;
    EXPECT_TRUE(near(r.lo.y, p.lo.y, extent.y) && near(r.hi.y, p.hi.y, extent.y))
        << f.name << " y " << r.lo.y << ".." << r.hi.y << " against " << p.lo.y << ".." << p.hi.y;
    EXPECT_TRUE(near(r.lo.z, p.lo.z, extent.z) && near(r.hi.z, p.hi.z, extent.z))
        << f.name << " z " << r.lo.z << ".." << r.hi.z << " against " << p.lo.z << ".." << p.hi.z;
    // An obstacle stands on its origin: nothing of it under the ground it is put on.
    if (p.lo.y == 0.0f) {
        EXPECT_GE(r.lo.y, -1e-5f) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, DetailedFit,
                         ::testing::Values(Fit{"tree", 0.04f}, Fit{"rock", 0.01f}, Fit{"building", 0.01f},
                                           Fit{"drone_frame", 0.08f}, Fit{"propeller", 0.04f}, Fit{"gate", 0.01f},
                                           Fit{"gate_round", 0.01f}),
                         [](const ::testing::TestParamInfo<Fit>& c) { return std::string(c.param.name); });

// The map's colour reaches what the plain model tinted with it: a lit gate's pads, a tree's
// needles, a rock, a building's walls; the drone keeps its two tinted slots (a lap ghost
// colours the carbon through the first).
TEST(DetailedModels, TakeTheirColoursFromTheSameMaterials) {
    const struct {
        const char* name;
        double tinted;  // at least this share of the surface takes the first material's colour
        bool second;    // and some of it the second's
    } kCases[] = {{"gate", 0.8, false},     {"gate_round", 0.8, false}, {"tree", 0.8, false},     {"rock", 0.99, false},
                  {"building", 0.5, false}, {"drone_frame", 0.3, true}, {"propeller", 0.8, false}};
    for (const auto& c : kCases) {
        const Mesh m = *ProceduralModels::Build(c.name, true);
        EXPECT_GE(PaintedShare(m, 0.0f), c.tinted) << c.name;
        EXPECT_EQ(PaintedShare(m, 1.0f) > 0.0, c.second) << c.name;
    }
}

// Names with only a plain model come back plain when the detailed one is asked for.
TEST(DetailedModels, FallBackToThePlainModel) {
    for (const char* name : {"cube", "sphere", "pad", "pole", "propeller_disc"}) {
        const auto plain = ProceduralModels::Build(name, false);
        const auto asked = ProceduralModels::Build(name, true);
        ASSERT_TRUE(plain && asked) << name;
        EXPECT_EQ(asked->indices.size(), plain->indices.size()) << name;
    }
    EXPECT_FALSE(ProceduralModels::Build("teapot", true));
}

std::filesystem::path PictureDir() {
    const auto dir = std::filesystem::temp_directory_path() / "quadrift-render";
    std::filesystem::create_directories(dir);
    return dir;
}

class QualityModels : public qd::testing::RenderTest {
protected:
    void TearDown() override {
        // The renderer is shared by the whole program.
        if (renderer) renderer->SetLook({});
    }
};

// Low draws today's models, for the slowest machines; above it the window draws the detailed
// ones, and going back to Low brings the plain ones back.
TEST_F(QualityModels, DetailedAboveLowPlainAtLow) {
    Build([](Scene& s) {
        Box(s, {0, 0, 6}, {0.9f, 0.55f, 0.1f}, 1.0f, "gate");
        CameraAt(s, {0, 0, 0});
    });
    const int plain = Triangles(*ProceduralModels::Build("gate", false));
    const int rich = Triangles(*ProceduralModels::Build("gate", true));
    const auto drawn = [&](RenderQuality q) {
        renderer->SetLook({q, false});
        Draw();
        return renderer->LastStats().triangles;
    };
    const int low = drawn(RenderQuality::Low);
    // Above Low the gate is also drawn into the sun's shadow map, once a cascade: what comes on
    // top of the swap of models is whole detailed gates.
    for (const RenderQuality q : {RenderQuality::Medium, RenderQuality::High}) {
        const int more = drawn(q) - low;
        EXPECT_GE(more, rich - plain) << static_cast<int>(q);
        EXPECT_EQ((more - (rich - plain)) % rich, 0) << static_cast<int>(q);
    }
    EXPECT_EQ(drawn(RenderQuality::Low), low);
}

void Grass(Scene& s) {
    GameObject& ground = s.CreateObject("Ground");
    ground.GetTransform().SetPosition({-100, 0, -100});
    auto& grass = ground.AddComponent<MeshRenderer>();
    grass.mesh = "terrain";
    grass.renderMesh = std::make_shared<const Mesh>(TerrainMesh::Build(2, 2, 200, 200, {0, 0, 0, 0}));
    grass.materials = {Material{{0.36f, 0.55f, 0.25f}, "grass"}};
}

// The racing drone on its pad as the chase camera sees it, propellers where the template puts
// them.
void DroneOnPad(Scene& s) {
    Grass(s);
    GameObject& pad = Box(s, {0, 0.13f, 0}, {0.22f, 0.22f, 0.24f}, 1, "pad");
    pad.GetComponent<MeshRenderer>()->materials.push_back(Material{{0.95f, 0.25f, 0.2f}, "team"});
    constexpr float k = 0.12272f;
    GameObject& drone = Box(s, {0, 0.13f + 0.0225f, 0}, Color::White(), 1, "drone_frame");
    drone.GetTransform().SetLocalScale({k, k, k});
    const float m = 0.078f;
    for (const Vector3 at : {Vector3{-m, 0, m}, Vector3{m, 0, m}, Vector3{m, 0, -m}, Vector3{-m, 0, -m}}) {
        GameObject& prop = Box(s, {}, Color::White(), 1, "propeller");
        prop.GetTransform().SetParent(&drone.GetTransform(), false);
        prop.GetTransform().SetLocalPosition((at + Vector3{0, 0.018f, 0}) / k + Vector3{0, 0.01f, 0});
        prop.GetTransform().SetLocalRotation(Quaternion::Euler(0, 25.0f * at.x / m + 10.0f * at.z / m, 0));
    }
    CameraAt(s, {0.1f, 0.13f + 0.2f, -0.34f}, Quaternion::Euler(28, -14, 0)).GetComponent<Camera>()->fieldOfView = 50;
}

void GateCloseUp(Scene& s) {
    Grass(s);
    Box(s, {-1.7f, 1.5f, 4}, {1.0f, 0.55f, 0.05f}, 1, "gate").GetTransform().SetLocalScale({3, 2, 1});
    Box(s, {1.7f, 1.5f, 4}, {0.38f, 0.38f, 0.4f}, 1, "gate_round").GetTransform().SetLocalScale({2.4f, 2.4f, 1});
    CameraAt(s, {0, 1.5f, 0}, Quaternion::Euler(0, 0, 0));
}

void Obstacles(Scene& s) {
    Grass(s);
    const struct {
        const char* mesh;
        Vector3 at, size;
        float yaw;
        Color colour;
    } kThings[] = {{"tree", {-7, 0, 12}, {2.8f, 8, 2.8f}, 0, {0.2f, 0.42f, 0.16f}},
                   {"tree", {-3.5f, 0, 16}, {3.2f, 10, 3.2f}, 70, {0.2f, 0.42f, 0.16f}},
                   {"rock", {-1.5f, 0, 9}, {3, 2.2f, 2.6f}, 20, {0.55f, 0.5f, 0.45f}},
                   {"building", {6, 0, 15}, {7, 6, 8}, -35, {0.85f, 0.8f, 0.7f}}};
    for (const auto& t : kThings) {
        Transform& placed = Box(s, t.at, t.colour, 1, t.mesh).GetTransform();
        placed.SetLocalScale(t.size);
        placed.SetRotation(Quaternion::Euler(0, t.yaw, 0));
    }
    CameraAt(s, {0, 4, -2}, Quaternion::Euler(10, 0, 0)).GetComponent<Camera>()->fieldOfView = 65;
}

// In a battle the drones' teams read from the ring drawn round each: it must stay closed round
// the detailed quad, with its arms, props and antenna, as it was round the plain one.
TEST_F(QualityModels, TeamRingsShowRoundTheDetailedDrone) {
    Build([](Scene& s) {
        constexpr float k = 0.12272f;
        const Color teams[] = {{0.95f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.95f}};
        for (int i = 0; i < 2; ++i) {
            GameObject& drone = Box(s, {i == 0 ? -0.16f : 0.16f, 0, 0.6f}, Color::White(), 1, "drone_frame");
            drone.GetTransform().SetLocalScale({k, k, k});
            drone.GetTransform().SetRotation(Quaternion::Euler(-20, 25, 0));
            auto& ring = drone.AddComponent<Outline>();
            ring.outlineColor = teams[i];
            ring.outlineWidth = 4;
        }
        CameraAt(s, {0, 0, 0});
    });
    const auto rings = [&](RenderQuality q) {
        renderer->SetLook({q, false});
        Draw(320, 240);
        const Picture p = Draw(320, 240);
        EXPECT_TRUE(p.SavePng(PictureDir() / (q == RenderQuality::Low ? "team_rings_low.png" : "team_rings_high.png")));
        int red = 0, blue = 0, wrong = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const bool left = x < p.width / 2;
                red += left && qd::testing::IsRed(p.At(x, y));
                blue += !left && qd::testing::IsBlue(p.At(x, y));
                wrong += left ? qd::testing::IsBlue(p.At(x, y)) : qd::testing::IsRed(p.At(x, y));
            }
        return std::array<int, 3>{red, blue, wrong};
    };
    const auto low = rings(RenderQuality::Low), high = rings(RenderQuality::High);
    EXPECT_GT(high[0], low[0] / 2);
    EXPECT_GT(high[1], low[1] / 2);
    EXPECT_GT(high[0], 200);
    EXPECT_GT(high[1], 200);
    EXPECT_LT(high[2], high[0] / 20) << "a team's colour shows where the other's drone is";
}

// The pilot's camera sits just in front of the lens and stays level while the drone pitches, so
// it looks up and back over the frame as the drone dives. The detailed quad may not show in that
// view where the plain one did not, nor more of it where the plain one showed.
TEST_F(QualityModels, TheOnBoardViewShowsNoMoreOfTheDetailedQuad) {
    constexpr float k = 0.12272f;
    const auto view = [&](bool withDrone, float upDegrees) {
        Build([&](Scene& s) {
            if (withDrone) Box(s, {}, Color::White(), 1, "drone_frame").GetTransform().SetLocalScale({k, k, k});
            auto* camera = CameraAt(s, {0, 0.03f, 0.09f}, Quaternion::Euler(-upDegrees, 0, 0)).GetComponent<Camera>();
            camera->fieldOfView = 130;
            camera->nearClipPlane = 0.02f;
        });
        Draw(320, 180);
        return Draw(320, 180);
    };
    const auto shown = [&](RenderQuality q, float upDegrees) {
        renderer->SetLook({q, false});
        const Picture with = view(true, upDegrees), without = view(false, upDegrees);
        int n = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const Picture::Pixel a = with.At(x, y), b = without.At(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
            }
        return n;
    };
    // The camera's own uptilt, then with the drone diving hard on top of the steepest one.
    for (const float up : {0.0f, 20.0f, 60.0f, 90.0f, 120.0f}) {
        const int plain = shown(RenderQuality::Low, up), rich = shown(RenderQuality::High, up);
        if (plain == 0) {
            EXPECT_EQ(rich, 0) << up << " degrees up";
        } else {
            EXPECT_LE(rich, plain * 5 / 4) << up << " degrees up";
        }
    }
}

struct Shot {
    const char* name;
    void (*scene)(Scene&);
};

class QualityPictures : public QualityModels, public ::testing::WithParamInterface<Shot> {};

// Each scene drawn at Low and at High and saved for a look by eye; the detailed models change
// a good part of what the models cover.
TEST_P(QualityPictures, HighDrawsTheDetailedModels) {
    const Shot shot = GetParam();
    Build(shot.scene);
    const auto at = [&](RenderQuality q) {
        renderer->SetLook({q, false});
        Draw(640, 360);
        Picture p = Draw(640, 360);
        EXPECT_TRUE(
            p.SavePng(PictureDir() / (std::string(shot.name) + (q == RenderQuality::Low ? "_low.png" : "_high.png"))));
        return p;
    };
    const Picture low = at(RenderQuality::Low), high = at(RenderQuality::High);
    // The sky has a look of its own above Low (clouds, a sun-coloured dome), so only what is not
    // sky in either picture is counted.
    int changed = 0;
    for (int y = 0; y < low.height; ++y)
        for (int x = 0; x < low.width; ++x) {
            const Picture::Pixel a = low.At(x, y), b = high.At(x, y);
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            changed += differs && !(qd::testing::IsSky(a) && qd::testing::IsSky(b));
        }
    EXPECT_GT(changed, low.width * low.height / 100) << shot.name;
}

INSTANTIATE_TEST_SUITE_P(Render, QualityPictures,
                         ::testing::Values(Shot{"drone_chase", DroneOnPad}, Shot{"gates", GateCloseUp},
                                           Shot{"obstacles", Obstacles}),
                         [](const ::testing::TestParamInfo<Shot>& c) { return std::string(c.param.name); });

}  // namespace
