/*
 * Draws small scenes and reads their pixels to check what is left out of the picture. For each
 * Hiding row, one test draws a red box, hides it or its camera, draws again and, where the row has
 * a way back, shows it and draws a third time. A second test puts outlines on a parent and its
 * child and tells by colour which of them was used.
 */
#include <gtest/gtest.h>

#include <string>

#include "GlTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

using namespace qd;
using qd::testing::Box;
using qd::testing::CameraAt;
using qd::testing::IsRed;
using qd::testing::IsSky;
using qd::testing::Picture;

namespace {

struct Hiding {
    const char* name;
    // Hides the red box (or the camera that sees it) on its holder; null `show` for no way back.
    void (*hide)(Scene& s, GameObject& box, GameObject& holder, GameObject& camera);
    // Plain function pointers take only lambdas without captures, so all that a case touches comes
    // in as an argument.
    void (*show)(GameObject& box, GameObject& holder, GameObject& camera);
};

class Hidden : public qd::testing::RenderTest, public ::testing::WithParamInterface<Hiding> {};

TEST_P(Hidden, IsNotDrawnUntilShownAgain) {
    const Hiding h = GetParam();
    GameObject *box = nullptr, *holder = nullptr, *camera = nullptr;
    Scene& s = Build([&](Scene& scene) {
        camera = &CameraAt(scene, {0, 0, 0});
        holder = &scene.CreateObject("Holder");
        box = &Box(scene, {0, 0, 4}, {0.9f, 0.1f, 0.1f});
        // The holder stays at the origin, so taking it as parent leaves the box in front of the
        // camera.
        box->GetTransform().SetParent(&holder->GetTransform());
    });
    // Proves that the box covers this pixel at first, so that its absence later is down to hide.
    ASSERT_TRUE(IsRed(Draw().At(80, 60)));
    h.hide(s, *box, *holder, *camera);
    EXPECT_FALSE(IsRed(Draw().At(80, 60)));
    // The cases without a way back destroy something, so the pointers must not be used from here
    // on.
    if (!h.show) return;
    h.show(*box, *holder, *camera);
    EXPECT_TRUE(IsRed(Draw().At(80, 60)));
}

// Dereferences unchecked, so the box must still have its renderer when this is called.
MeshRenderer& Look(GameObject& box) { return *box.GetComponent<MeshRenderer>(); }

INSTANTIATE_TEST_SUITE_P(
    Render, Hidden,
    ::testing::Values(
        Hiding{"RendererDisabled", [](Scene&, GameObject& b, GameObject&, GameObject&) { Look(b).SetEnabled(false); },
               [](GameObject& b, GameObject&, GameObject&) { Look(b).SetEnabled(true); }},
        Hiding{"ObjectInactive", [](Scene&, GameObject& b, GameObject&, GameObject&) { b.SetActive(false); },
               [](GameObject& b, GameObject&, GameObject&) { b.SetActive(true); }},
        Hiding{"ParentInactive", [](Scene&, GameObject&, GameObject& p, GameObject&) { p.SetActive(false); },
               [](GameObject&, GameObject& p, GameObject&) { p.SetActive(true); }},
        // Destruction waits for the end of the frame; what is on its way out is drawn no more.
        Hiding{"ObjectDestroyed", [](Scene& s, GameObject& b, GameObject&, GameObject&) { s.Destroy(b); }, nullptr},
        Hiding{"ParentDestroyed", [](Scene& s, GameObject&, GameObject& p, GameObject&) { s.Destroy(p); }, nullptr},
        Hiding{"RendererDestroyed", [](Scene& s, GameObject& b, GameObject&, GameObject&) { s.Destroy(Look(b)); },
               nullptr},
        Hiding{"CameraDestroyed",
               [](Scene& s, GameObject&, GameObject&, GameObject& c) { s.Destroy(*c.GetComponent<Camera>()); },
               nullptr}),
    [](const ::testing::TestParamInfo<Hiding>& c) { return std::string(c.param.name); });

class NearestOutline : public qd::testing::RenderTest {};

// With outlines on an object and on its parent, the object's own rings it.
TEST_F(NearestOutline, IsTheOneThatRingsTheObject) {
    // The box's own paint matches neither test: it has 0.1 of green and of blue, about 26 of 255,
    // where over 150 is asked for.
    const auto magenta = [](Picture::Pixel p) { return p.r > 150 && p.b > 150 && p.g < 80; };
    const auto green = [](Picture::Pixel p) { return p.g > 150 && p.r < 80 && p.b < 80; };
    // The second round leaves only the parent's outline, which must then ring the child in green.
    for (const bool own : {true, false}) {
        Build([&](Scene& s) {
            CameraAt(s, {0, 0, 0});
            GameObject& holder = s.CreateObject("Holder");
            auto& outer = holder.AddComponent<Outline>();
            outer.outlineColor = {0, 1, 0};
            outer.outlineWidth = 4;
            GameObject& box = Box(s, {0, 0, 6}, {0.9f, 0.1f, 0.1f});
            box.GetTransform().SetParent(&holder.GetTransform());
            if (own) {
                auto& inner = box.AddComponent<Outline>();
                inner.outlineColor = {1, 0, 1};
                inner.outlineWidth = 4;
            }
        });
        const Picture p = Draw();
        // Compares presence with the flag, so the wrong colour must be missing altogether, not
        // merely rarer.
        EXPECT_EQ(p.Count(magenta) > 0, own);
        EXPECT_EQ(p.Count(green) > 0, !own);
        // A pixel near the left edge stays sky, so the outline has not spilled over the whole
        // picture.
        EXPECT_TRUE(IsSky(p.At(2, 60)));
    }
}

}  // namespace
