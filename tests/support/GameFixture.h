/*
 * Builds an app with scripted input and a captured log, registers the real content, and then lets
 * a test load a map and step frames by hand. Start has to come before the accessors, because they
 * go through the active scene. Each accessor looks its component up again on every call, so it
 * follows a change of scene, whereas a reference kept by the test would not.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/BattleFlow.h"
#include "battle/BattleJoining.h"
#include "content/GameContent.h"
#include "flight/DroneCommandInput.h"
#include "flight/DroneController.h"
#include "platform/core/App.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/core/Scene.h"
#include "platform/input/HeadlessInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "scene/CameraChoice.h"
#include "scene/ControlMode.h"
#include "scene/CourseChoice.h"
#include "scene/CrashCountdown.h"
#include "scene/FlyingRange.h"
#include "scene/Game.h"
#include "scene/PadHolder.h"
#include "scene/RatePrompt.h"

namespace qd::testing {

// A flying scene of the real game on a map, with an in-memory profile, driven frame by frame
// at 60 frames per game second.
class GameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameFixture(AppConfig config = {}) : app(std::move(config)) {
        log = std::make_shared<CapturingLogSink>();
        app.GetLog().AddSink(log);
        app.GetDevice().SetToday(15);
        // The raw pointer is taken before the move: the app receives the ownership, and the tests
        // keep this handle to feed input.
        auto headless = std::make_unique<HeadlessInput>();
        input = headless.get();
        app.SetInput(std::move(headless));
        RegisterGame(app, std::string(QD_SOURCE_DIR) + "/content");
    }

    // Stored preferences to start from, then the scene.
    void Start(const std::string& map = "Field") { ASSERT_TRUE(app.LoadScene(map)); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame instead of truncating: 0.33 s
    // is 19.8 frames, which becomes 20.3 and runs 20.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    Scene& scene() { return *app.GetActiveScene(); }
    Preferences& prefs() { return app.GetPreferences(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    BattleJoining& joining() { return *scene().Find("Canvas")->GetComponent<BattleJoining>(); }
    BattleFlow& flow() { return *scene().Find("Canvas")->GetComponent<BattleFlow>(); }
    CourseChoice& courses() { return *scene().Find("Canvas")->GetComponent<CourseChoice>(); }
    FlyingRange& range() { return *scene().Find("Canvas")->GetComponent<FlyingRange>(); }
    PadHolder& padHolder() { return *scene().Find("Canvas")->GetComponent<PadHolder>(); }
    ControlMode& controls() { return *scene().Find("Canvas")->GetComponent<ControlMode>(); }
    CameraChoice& cameras() { return *scene().Find("Canvas")->GetComponent<CameraChoice>(); }
    CrashCountdown& countdown() { return *scene().Find("Canvas")->GetComponent<CrashCountdown>(); }
    RatePrompt& rate() { return *scene().Find("Canvas")->GetComponent<RatePrompt>(); }
    GameObject& drone() { return *game().Drone; }
    DroneController& dc() { return *drone().GetComponent<DroneController>(); }
    Rigidbody& body() { return *dc().ourDrone; }
    // A null label gives a marker text rather than an empty string, so a comparison can tell a
    // missing label from a blank one.
    static std::string TextOf(const Ref<Text>& t) { return t ? t->GetText() : std::string("<no label>"); }
    // A null reference counts as not shown, and an active object under an inactive parent does
    // too.
    static bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }

    App app;
    // Not owned; it points at the input object handed to the app in the constructor.
    HeadlessInput* input = nullptr;
    std::shared_ptr<CapturingLogSink> log;
};

}  // namespace qd::testing
