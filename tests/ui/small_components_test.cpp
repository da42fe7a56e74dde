/*
 * Tries small scene components one at a time, each in a scene that the test builds in code. The
 * fixture owns the app: Build registers and loads the scene, Frames moves it on, and the test
 * reads the components or the name of the active scene. Frames last a sixtieth of a second, so
 * durations are written as frame counts, with 120 frames for two seconds. Scene changes asked for
 * while a scene runs need a further frame before they show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "profile/PrefKeys.h"
#include "ui/IgnoreUiRaycastWhenInactive.h"
#include "ui/LoadingCircle.h"
#include "ui/MapOpener.h"
#include "vr/VRSelectScript.h"
#include "world/ConstantDrift.h"
#include "world/MarkerLine.h"
#include "world/PlaceholderSwap.h"

using namespace qd;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An app whose one scene is built by the test, beside empty scenes to load into.
class Components : public ::testing::Test {
protected:
    Components() {
        auto memory = std::make_unique<MemoryAnalytics>();
        // Kept before ownership moves to the app; good for as long as the app holds these
        // analytics.
        events = memory.get();
        app.SetAnalytics(std::move(memory));
        // The names the components under test may load. "Atlantis" is left out on purpose, as the
        // map that does not exist.
        for (const char* name : {"Field", "Forest", "_Drone_VR"}) app.RegisterScene(name, [](Scene&) {});
    }
    // Loads a fresh scene "Test" made by `builder`; a scene already running gives way to it at
    // the end of one frame.
    Scene& Build(std::function<void(Scene&)> builder) {
        app.RegisterScene("Test", std::move(builder));
        // Asked before LoadScene, which makes the very first scene active at once.
        const bool running = app.GetActiveScene() != nullptr;
        EXPECT_TRUE(app.LoadScene("Test"));
        if (running) app.RunFrame(kFrame);
        EXPECT_EQ(SceneName(), "Test");
        // Good until another scene takes over, so a test that builds again must use the new
        // reference.
        return *app.GetActiveScene();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(kFrame);
    }
    const std::string& SceneName() { return app.GetActiveScene()->GetName(); }

    App app;
    MemoryAnalytics* events = nullptr;
};

}  // namespace

TEST_F(Components, TheMapMenuReportsOnlyTheFirstMapAProfileOpens) {
    auto menu = [](Scene& scene) {
        GameObject& panel = scene.CreateObject("Loading Panel");
        panel.SetActive(false);
        scene.CreateObject("Map Menu").AddComponent<MapOpener>().Panel = panel;
    };
    auto open = [&](const char* map) {
        Scene& scene = Build(menu);
        Frames(1);
        scene.FindComponent<MapOpener>()->OpenLocation(map);
        // The panel already shows while the menu's scene is still the active one; the map follows
        // after the next frame.
        EXPECT_TRUE(scene.Find("Loading Panel")->IsActiveSelf());
        Frames(1);
        EXPECT_EQ(SceneName(), map);
    };
    open("Forest");
    ASSERT_EQ(events->Events().size(), 1u);
    EXPECT_EQ(events->Events()[0].name, "Forest");
    EXPECT_TRUE(events->Events()[0].parameters.empty());
    EXPECT_TRUE(app.GetPreferences().HasKey(PrefKeys::SentFirstLocation));
    // The stored value is 0, so it is the key's presence that marks the first map as reported, not
    // its number.
    EXPECT_EQ(app.GetPreferences().GetInt(PrefKeys::SentFirstLocation), 0);
    open("Field");
    open("Forest");
    // Neither a different map nor the first one again adds an event.
    EXPECT_EQ(events->Events().size(), 1u);

    // A name no map answers to changes nothing and takes nothing from a fresh profile.
    app.GetPreferences().DeleteAll();
    Scene& scene = Build(menu);
    Frames(1);
    scene.FindComponent<MapOpener>()->OpenLocation("Atlantis");
    Frames(1);
    EXPECT_EQ(SceneName(), "Test");
    EXPECT_FALSE(scene.Find("Loading Panel")->IsActiveSelf());
    EXPECT_FALSE(app.GetPreferences().HasKey(PrefKeys::SentFirstLocation));
    EXPECT_EQ(events->Events().size(), 1u);
}

TEST_F(Components, GazeFillsTheRingsInTwoSecondsAndLoadsTheVrSceneTwoSecondsLater) {
    Scene& scene = Build([](Scene& s) {
        GameObject& button = s.CreateObject("VR Button");
        button.SetTag("Respawn");
        button.GetTransform().SetPosition({0, 0, 5});
        button.AddComponent<BoxCollider>();
        GameObject& head = s.CreateObject("Head");
        auto& gaze = head.AddComponent<VRSelectScript>();
        gaze.circleLoad_left = s.CreateObject("Ring Left").AddComponent<Image>();
        gaze.circleLoad_right = s.CreateObject("Ring Right").AddComponent<Image>();
    });
    Transform& head = scene.Find("Head")->GetTransform();
    const auto& gaze = *scene.FindComponent<VRSelectScript>();
    // The head stays at the origin and the button is five units ahead along z: yaw 0 faces it, yaw
    // 90 looks well past it.
    auto look = [&](bool atButton) { head.SetEulerAngles({0, atButton ? 0.0f : 90.0f, 0}); };
    auto ring = [&] { return scene.Find("Ring Right")->GetComponent<Image>()->fillAmount; };

    // 1.9 s on the button, then away: the rings empty and nothing loads.
    look(true);
    // 114 frames are 1.9 s, and 1.9 of the 2 s needed is a fill of 0.95.
    Frames(114);
    EXPECT_NEAR(gaze.ButtonFill(), 0.95f, 0.01f);
    EXPECT_EQ(scene.Find("Ring Left")->GetComponent<Image>()->fillAmount, gaze.ButtonFill());
    EXPECT_EQ(ring(), gaze.ButtonFill());
    look(false);
    // One frame of looking away drops the fill to zero; it does not drain slowly.
    Frames(1);
    EXPECT_EQ(gaze.ButtonFill(), 0.0f);
    EXPECT_EQ(ring(), 0.0f);
    // Five seconds, more than the two to fill and the two to load together, so a load still
    // pending would have shown.
    Frames(5 * 60);
    EXPECT_EQ(SceneName(), "Test");

    // 2 s on it: full, and the ring starts over on the next frame; the VR scene 2 s later.
    look(true);
    int frames = 0;
    // The cap ends the loop if the ring never fills; about 120 frames are expected.
    while (gaze.ButtonFill() < 1.0f && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 1);
    Frames(1);
    EXPECT_EQ(gaze.ButtonFill(), 0.0f);
    // Once the ring has been full, looking away no longer stops the load.
    look(false);
    // With the frame above this makes 111 frames, or 1.85 s, just short of the load. Twelve more
    // make 2.05 s, just past it.
    Frames(110);
    EXPECT_EQ(SceneName(), "Test");
    Frames(12);
    EXPECT_EQ(SceneName(), "_Drone_VR");
}

TEST_F(Components, TheLoadingRingFillsClockwiseAndEmptiesCounterClockwise) {
    Scene& scene = Build([](Scene& s) {
        GameObject& ring = s.CreateObject("Loading Ring");
        ring.AddComponent<Image>();
        ring.AddComponent<LoadingCircle>();
    });
    const Image& image = *scene.Find("Loading Ring")->GetComponent<Image>();
    Frames(1);
    EXPECT_TRUE(image.filled);
    EXPECT_TRUE(image.fillClockwise);
    // Thirty frames in all: half a second of a one-second fill.
    Frames(29);
    EXPECT_NEAR(image.fillAmount, 0.5f, 0.02f);
    // At 62 frames the ring has been full and has begun to empty, which turns the direction round.
    Frames(32);
    EXPECT_FALSE(image.fillClockwise);
    EXPECT_LT(image.fillAmount, 1.0f);
    // 92 frames, about 1.53 s: half empty again.
    Frames(30);
    EXPECT_NEAR(image.fillAmount, 0.5f, 0.04f);
    // 127 frames, about 2.12 s: a new round has begun and is filled by little more than a tenth.
    Frames(35);
    EXPECT_TRUE(image.fillClockwise);
    EXPECT_LT(image.fillAmount, 0.2f);
}

TEST_F(Components, ALineAMetreAboveEachMarker) {
    Scene& scene = Build([](Scene& s) {
        auto& line = s.CreateObject("Racing Line").AddComponent<MarkerLine>();
        s.Find("Racing Line")->AddComponent<LineRenderer>();
        // Different heights, so a line at one fixed height would not pass: the marker at y = 2 has
        // to give a point at y = 3.
        for (float y : {0.0f, 2.0f, 5.0f}) {
            GameObject& dot = s.CreateObject("Gate");
            dot.GetTransform().SetPosition({y, y, 0});
            line.Dots.emplace_back(dot);
        }
    });
    Frames(1);
    const auto& points = scene.Find("Racing Line")->GetComponent<LineRenderer>()->GetPositions();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (Vector3{0, 1, 0}));
    EXPECT_EQ(points[1], (Vector3{2, 3, 0}));
    EXPECT_EQ(points[2], (Vector3{5, 6, 0}));
    // A marker that is gone is left out.
    scene.Destroy(*scene.Find("Gate"));
    Frames(2);
    EXPECT_EQ(scene.Find("Racing Line")->GetComponent<LineRenderer>()->PositionCount(), 2);
}

TEST_F(Components, TheMoverGoesAlongItsOwnAxes) {
    Scene& scene = Build([](Scene& s) {
        GameObject& boat = s.CreateObject("Boat");
        boat.GetTransform().SetEulerAngles({0, 90, 0});  // facing east
        boat.AddComponent<ConstantDrift>().speed = {0, 0, 2};
    });
    // The mover is checked against the fixed steps really taken, as rounding can make 60 frames
    // give one step more or less than 50. Fifty steps of 0.02 s at speed 2 come to x = 2, and z
    // stays 0 because the boat's forward axis points along x.
    const long long steps = [&] {
        const auto before = app.GetTime().FixedStepCount();
        Frames(60);
        return static_cast<long long>(app.GetTime().FixedStepCount() - before);
    }();
    const Vector3 p = scene.Find("Boat")->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 2.0f * 0.02f * static_cast<float>(steps), 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(static_cast<float>(steps), 50.0f, 1.0f);
}

TEST_F(Components, PlaceholdersAreReplacedByKind) {
    for (const char* name : {"Pine", "Oak", "Rock"}) {
        // `name` is captured by value because the template runs later, when the loop variable is
        // gone.
        app.RegisterTemplate(name, [name](Scene& s) -> GameObject& { return s.CreateObject(name); });
    }
    Scene& scene = Build([](Scene& s) {
        GameObject& placeholders = s.CreateObject("Placeholders");
        GameObject& trees = s.CreateObject("Trees");
        struct Spot {
            const char* name;
            Vector3 at;
        };
        for (const Spot spot : {Spot{"Tree1", {1, 0, 0}}, Spot{"Tree12", {2, 0, 0}}, Spot{"Stone3", {3, 0, 0}},
                                Spot{"Bush", {4, 0, 0}}}) {
            GameObject& p = s.CreateObject(spot.name, &placeholders.GetTransform());
            p.GetTransform().SetPosition(spot.at);
            p.GetTransform().SetLocalScale({2, 3, 2});
        }
        auto& replacer = s.CreateObject("Replacer").AddComponent<PlaceholderSwap>();
        replacer.source = placeholders;
        // The order matters: "Tree1" gets the first entry, "Tree12" the first and the second,
        // "Stone3" the third.
        replacer.change = {"Pine", "Oak", "Rock"};
        replacer.newParent = trees;
    });
    Frames(1);
    const Transform& trees = scene.Find("Trees")->GetTransform();
    ASSERT_EQ(trees.ChildCount(), 4u);  // Tree1, Tree12 twice, Stone3; Bush has no kind
    struct Copy {
        const char* name;
        float x;
        bool scaled;
    };
    // "Tree12" yields two copies at x = 2, and only the later one, the Oak, takes the
    // placeholder's scale; the Pine there keeps a scale of one.
    const Copy copies[] = {{"Pine", 1, true}, {"Pine", 2, false}, {"Oak", 2, true}, {"Rock", 3, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Transform& t = trees.GetChild(i);
        EXPECT_EQ(t.GetGameObject().GetName(), copies[i].name);
        EXPECT_NEAR(t.GetPosition().x, copies[i].x, 1e-5f);
        EXPECT_EQ(t.GetLocalScale(), copies[i].scaled ? (Vector3{2, 3, 2}) : Vector3::One()) << i;
    }
    // The placeholders themselves stay where they were, all four of them.
    EXPECT_EQ(scene.Find("Placeholders")->GetTransform().ChildCount(), 4u);
}

TEST_F(Components, TheHitFilterPassesOnlyShownElements) {
    Scene& scene = Build([](Scene& s) {
        GameObject& screen = s.CreateObject("Screen");
        s.CreateObject("Button", &screen.GetTransform()).AddComponent<IgnoreUiRaycastWhenInactive>();
    });
    const auto& filter = *scene.FindComponent<IgnoreUiRaycastWhenInactive>();
    EXPECT_TRUE(filter.IsRaycastLocationValid({10, 10}));
    // Switches off the parent while the button's own flag stays on, so the filter has to look at
    // the whole hierarchy. No frame is run in between: the answer changes at once.
    scene.Find("Screen")->SetActive(false);
    EXPECT_FALSE(filter.IsRaycastLocationValid({10, 10}));
}
