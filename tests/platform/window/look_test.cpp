#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "content/GameContent.h"
#include "content/runner/QualityWarmUp.h"
#include "content/runner/WindowQuality.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/SunLight.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Matrix4.h"
#include "platform/store/Preferences.h"
#include "profile/GraphicsQuality.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

using namespace qd;
using namespace qd::testing_window;
namespace fs = std::filesystem;

namespace {

constexpr int kChaseSet = 1;

// The game on a map in a window, its drone held still wherever the test puts it, and pictures
// of the scene alone (no user interface) at each quality level.
class Look : public WindowTest {
protected:
    void Fly(const std::string& map) {
        if (!window) {
            Open();
            RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        }
        app->GetPreferences().SetInt(PrefKeys::SystemStarted, 2);
        app->GetPreferences().SetInt(PrefKeys::SetupWizardPage, -1);
        ASSERT_TRUE(app->LoadScene(map));
        Frames(10);
        app->GetPreferences().SetInt(PrefKeys::Camera, kChaseSet);
        game().SetTrueCamera();
        drone = game().Drone.Get();
        ASSERT_TRUE(drone);
        pad = drone->GetTransform().GetPosition();
        if (auto* body = drone->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    }
    Game& game() { return *app->GetActiveScene()->Find("Canvas")->GetComponent<Game>(); }

    // The drone `up` metres over its pad and `aside` to the east, the chase camera settled behind.
    void HoldDrone(float up, float aside = 0.0f) {
        for (int i = 0; i < 150; ++i) {
            const Vector3 at = pad + Vector3{aside, up, 0.0f};
            drone->GetTransform().SetPosition(at);
            if (auto* body = drone->GetComponent<Rigidbody>()) {
                body->SetPosition(at);
                body->SetVelocity(Vector3::Zero());
            }
            ASSERT_TRUE(runner->Step(kFrame));
        }
    }

    std::shared_ptr<Texture> Picture(RenderQuality quality) {
        RenderLook look;
        look.quality = quality;
        runner->Renderer().SetLook(look);
        return runner->Picture(*app->GetActiveScene());
    }

    void ShowDrone(bool shown) {
        for (MeshRenderer* r : drone->GetComponentsInChildren<MeshRenderer>()) r->SetEnabled(shown);
    }

    // Where a world point lands in the picture, in pixels from the bottom left.
    Vector2 OnScreen(Vector3 world) {
        const Camera* shown = nullptr;
        for (Camera* c : app->GetActiveScene()->GetRenderList().Items<Camera>())
            if (RenderList::Shows(*c) && (!shown || c->depth >= shown->depth)) shown = c;
        const Transform& t = shown->GetTransform();
        const Matrix4 vp =
            Matrix4::Perspective(shown->fieldOfView, 1280.0f / 720.0f, shown->nearClipPlane, shown->farClipPlane) *
            Matrix4::View(t.GetPosition(), t.GetRotation());
        const Matrix4& m = vp;
        const float x = m.At(0, 0) * world.x + m.At(0, 1) * world.y + m.At(0, 2) * world.z + m.At(0, 3);
        const float y = m.At(1, 0) * world.x + m.At(1, 1) * world.y + m.At(1, 2) * world.z + m.At(1, 3);
        const float w = m.At(3, 0) * world.x + m.At(3, 1) * world.y + m.At(3, 2) * world.z + m.At(3, 3);
        return {(x / w * 0.5f + 0.5f) * 1280.0f, (y / w * 0.5f + 0.5f) * 720.0f};
    }

    // Where the sun throws the drone's middle on flat ground `up` metres below it.
    Vector3 ShadowOf(Vector3 at, float up) {
        const Vector3 sun = SunLight::ForScene(app->GetActiveScene()->GetName()).towards;
        return at - sun * (up / sun.y);
    }

    // Kept for a person to look at when QUADRIFT_LOOK_SHOTS names a folder.
    static void Keep(const Texture& picture, const std::string& name) {
        const char* folder = std::getenv("QUADRIFT_LOOK_SHOTS");
        if (!folder || !*folder) return;
        fs::create_directories(folder);
        picture.SavePng(fs::path(folder) / (name + ".png"));
    }

    GameObject* drone = nullptr;
    Vector3 pad;
};

// Pixels within 16 of `at` that the drone made clearly darker: its shadow, where the ground lies.
int DarkerPixels(const Texture& bare, const Texture& seen, Vector2 at) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - 16; y <= static_cast<int>(at.y) + 16; ++y)
        for (int x = static_cast<int>(at.x) - 16; x <= static_cast<int>(at.x) + 16; ++x) {
            if (x < 0 || y < 0 || x >= bare.Width() || y >= bare.Height()) continue;
            if (Luma(bare.GetPixel(x, y)) - Luma(seen.GetPixel(x, y)) > 0.08f) ++n;
        }
    return n;
}

// How much neighbouring pixels of a rect differ on average: the grain a ground's texture gives.
float Grain(const Texture& picture, Rect area) {
    double sum = 0.0;
    int n = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
        for (int x = static_cast<int>(area.x); x + 1 < static_cast<int>(area.x + area.width); ++x) {
            sum += std::fabs(Luma(picture.GetPixel(x, y)) - Luma(picture.GetPixel(x + 1, y)));
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0.0f;
}

bool Same(const Texture& a, const Texture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!Near(a.GetPixel(x, y), b.GetPixel(x, y), 0.5f / 255.0f)) return false;
    return true;
}

const char* Name(RenderQuality q) {
    return q == RenderQuality::Low ? "low" : q == RenderQuality::Medium ? "medium" : "high";
}

}  // namespace

// Pilots read their height from the drone's shadow: at the lit levels a darker patch lies on
// the ground where the sun throws the drone, and it goes where the drone goes.
TEST_F(Look, TheDronesShadowLiesUnderItAndMovesWithIt) {
    Fly("Field");
    constexpr float kUp = 2.0f;
    for (const RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        for (const float aside : {0.0f, 1.5f}) {
            HoldDrone(kUp, aside);
            const Vector3 at = pad + Vector3{aside, kUp, 0.0f};
            const Vector2 shadow = OnScreen(ShadowOf(at, kUp));
            const Vector2 other = OnScreen(ShadowOf(pad + Vector3{1.5f - aside, kUp, 0.0f}, kUp));
            ShowDrone(false);
            const auto bare = Picture(q);
            ShowDrone(true);
            const auto seen = Picture(q);
            ASSERT_TRUE(bare && seen);
            Keep(*seen, std::string("shadow_") + Name(q) + (aside > 0.0f ? "_aside" : ""));
            const int darker = DarkerPixels(*bare, *seen, shadow);
            const int darkerElsewhere = DarkerPixels(*bare, *seen, other);
            if (q == RenderQuality::Low) {
                EXPECT_EQ(darker, 0) << "the plain look has no shadows";
            } else {
                EXPECT_GE(darker, 12) << Name(q) << " aside " << aside;
                EXPECT_EQ(darkerElsewhere, 0) << Name(q) << " aside " << aside;
            }
        }
    }
}

// The first start in a window has no level yet: it measures the machine once, keeps what it
// found and draws at it. What it finds depends on the machine, so only its being a level is
// checked here.
TEST_F(Look, TheFirstStartMeasuresTheMachineAndKeepsALevel) {
    Open();
    RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
    int measured = 0;
    const WindowQuality quality(*app, runner->Renderer(), std::nullopt, [&] {
        ++measured;
        return MeasureQuality(*app, runner->Renderer(), 1280, 720, [&] { window->Swap(); });
    });
    EXPECT_EQ(measured, 1);
    const std::optional<RenderQuality> stored = GraphicsQuality::Stored(app->GetPreferences());
    ASSERT_TRUE(stored);
    EXPECT_EQ(runner->Renderer().Look().quality, *stored);
    // The scene drawn next is the game's: the warm-up's own is gone.
    ASSERT_TRUE(app->LoadScene("Field"));
    Frames(2);
}

// The game without a window draws nothing and measures nothing; a screenshot is the same picture
// on every machine, so it measures nothing either. Neither leaves a level behind.
TEST_F(Look, OnlyAWindowForPlayingMeasuresTheMachine) {
    qd::testing::TempFolder folder("quadrift-look");
    const std::string profile = " --profile " + (folder.Path() / "profile").string();
    using qd::testing::Quadrift;
    ASSERT_EQ(Quadrift("--headless --seconds 0.2" + profile).code, 0);
    ASSERT_EQ(Quadrift("--map Field --seconds 0.2 --screenshot " + (folder.Path() / "a.png").string() + profile).code,
              0);
    const auto absent = Quadrift("prefs" + profile + " get GraphicsQuality");
    EXPECT_NE(absent.code, 0) << absent.out;
    ASSERT_EQ(Quadrift("--map Field --seconds 0.2" + profile).code, 0);
    const auto kept = Quadrift("prefs" + profile + " get GraphicsQuality");
    EXPECT_EQ(kept.code, 0) << kept.out;
    // --quality is for this run only; a stored level is never measured again.
    ASSERT_EQ(Quadrift("prefs" + profile + " set GraphicsQuality int 1").code, 0);
    ASSERT_EQ(Quadrift("--map Field --seconds 0.2 --quality high" + profile).code, 0);
    EXPECT_EQ(Quadrift("prefs" + profile + " get GraphicsQuality").out, "1\n");
}

// Every map from its pad and from 30 m, at each level. High gives the ground a grain of its own
// where low has flat colour; and drawing the lit levels leaves the plain look as it was.
TEST_F(Look, EveryMapFromItsPadAndFromAboveAtEachLevel) {
    for (const char* map : {"Field", "Forest", "Canyon", "Lakes", "Hills"}) {
        Fly(map);
        for (const float up : {0.0f, 30.0f}) {
            HoldDrone(up);
            const auto low = Picture(RenderQuality::Low);
            const auto medium = Picture(RenderQuality::Medium);
            const auto high = Picture(RenderQuality::High);
            const auto lowAgain = Picture(RenderQuality::Low);
            ASSERT_TRUE(low && medium && high && lowAgain);
            const std::string name = std::string(map) + (up > 0.0f ? "_30m_" : "_pad_");
            Keep(*low, name + "low");
            Keep(*medium, name + "medium");
            Keep(*high, name + "high");
            EXPECT_TRUE(Same(*low, *lowAgain)) << name;
            if (up == 0.0f) {
                // The ground right below the view, beside the drone.
                const Rect ground{80, 20, 360, 120};
                EXPECT_GT(Grain(*high, ground), 1.5f * Grain(*low, ground) + 0.002f) << name;
            }
        }
    }
}
