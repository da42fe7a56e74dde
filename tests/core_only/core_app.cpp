// A program on the core library alone, as the room server is: an app with a scene, frames with
// their phases, the store and the services, and no display, sound card or physics anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"

namespace {

// Counts its own calls, so that a test can tell how many frames and fixed steps reached a
// component.
class Counter : public qd::Component {
public:
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    int fixedSteps = 0;
    int updates = 0;
};

TEST(CoreOnly, AnAppRunsItsPhasesWithoutPhysicsOrWindow) {
    qd::App app;
    Counter* counter = nullptr;
    // The builder runs when the scene is loaded and only then sets counter, which is why the
    // pointer is checked before use.
    app.RegisterScene("tick",
                      [&](qd::Scene& scene) { counter = &scene.CreateObject("ticker").AddComponent<Counter>(); });
    ASSERT_TRUE(app.LoadScene("tick"));
    std::vector<std::string> phases;
    // The phase is captured by value because the loop variable is gone by the time the hook runs.
    for (qd::FramePhase phase : qd::kFramePhases)
        app.AddHook(phase, [&phases, phase](qd::Scene*) { phases.emplace_back(qd::FramePhaseName(phase)); });

    // One second at 50 frames a second gives 50 frames, with one fixed step in each.
    qd::RunHeadless(app, 1.0, 50.0);

    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->updates, 50);
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_FALSE(app.GetActiveScene()->HasPhysics());
    // Each hook adds one name a frame: ten phases over 50 frames make 500. The order is then
    // compared for the first frame.
    ASSERT_EQ(phases.size(), 50u * qd::kFramePhaseCount);
    const std::vector<std::string> first(phases.begin(), phases.begin() + qd::kFramePhaseCount);
    EXPECT_EQ(first, (std::vector<std::string>{"events", "service dispatch", "starts", "fixed steps", "update",
                                               "late update", "service send", "audio", "drawing", "finish"}));
}

TEST(CoreOnly, TheStoreAndTheKeptStateOutliveScenes) {
    qd::App app;
    app.RegisterScene("a", [](qd::Scene&) {});
    app.RegisterScene("b", [](qd::Scene&) {});
    app.LoadScene("a");
    app.GetPreferences().SetInt("SystemStarted", 1);
    // Keep returns a reference, so the assignment changes the kept value itself, which is read
    // again after scene b has replaced scene a.
    app.Keep<int>("launches") = 3;
    app.LoadScene("b");
    app.RunFrame(0.02f);
    EXPECT_EQ(app.GetActiveScene()->GetName(), "b");
    EXPECT_EQ(app.GetPreferences().GetInt("SystemStarted"), 1);
    EXPECT_EQ(app.Keep<int>("launches"), 3);
}

}  // namespace
