#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "controls/OnScreenStick.h"
#include "i18n/RuntimeStrings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/MemoryAnalytics.h"
#include "platform/services/PropellerSpin.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/StandInAdvertService.h"
#include "profile/PrefKeys.h"
#include "scene/CrashDetector.h"
#include "scene/PropellerGuardStrike.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

class SceneFlow : public GameFixture {
protected:
    Vector3 PadPosition() { return game().DroneLaunchingPads[0]->GetTransform().GetPosition(); }
    bool OnPad() { return Vector3::Distance(drone().GetTransform().GetPosition(), PadPosition()) < 0.3f; }
    CrashDetector& crash() { return *drone().GetComponent<CrashDetector>(); }
    // Physics steps from now until the drone is back on its pad and flying again, with `again`
    // called before every frame while it waits.
    static constexpr int kCrashSteps = 150;
    int StepsUntilRespawn(const std::function<void()>& again = {}) {
        const auto from = app.GetTime().FixedStepCount();
        while (!(dc().IsEnabled() && OnPad()) && app.GetTime().FixedStepCount() < from + 400) {
            if (again) again();
            Frames(1);
        }
        return static_cast<int>(app.GetTime().FixedStepCount() - from);
    }
    void Away(Vector3 offset = {3, 2, 3}) {
        drone().GetTransform().SetPosition(PadPosition() + offset);
        body().SetVelocity({});
    }
};

}  // namespace

TEST_F(SceneFlow, FirstRunLeavesTheDocumentedStore) {
    Start();
    Frames(1);
    const std::map<std::string, std::string> expected = {
        {"SystemStarted", "i2"},
        {"LastRateDay", "i15"},
        {"Control", "i1"},
        {"Camera", "i2"},
        {"SliderThrottle", "f1.7"},
        {"SliderPitch", "f1"},
        {"SliderRoll", "f1"},
        {"SliderYaw", "f1"},
        {"SliderCameraTilt", "f10"},
        {"SliderCurveKey1", "f-0.03"},
        {"SliderCurveKey2", "f1.819535"},
        {"SliderMaxDroneTilt", "f30"},
        {"SliderAngularDragAmount", "f23"},
        {"SliderMass", "f0.6"},
        {"Horizontal_Left_Inverted", "i1"},
        {"Horizontal_Right_Inverted", "i1"},
        {"Vertical_Left_Inverted", "i1"},
        {"Vertical_Right_Inverted", "i1"},
        {"ToggleThrottleMapping", "i1"},
        {"ToggleThrottleTiltStable", "i1"},
        {"ToggleThrottleReturn", "i1"},
        {"Horizontal_Left", "tJoystick 28"},
        {"Horizontal_Right", "tJoystick 28"},
        {"Vertical_Left", "tJoystick 28"},
        {"Vertical_Right", "tJoystick 28"},
        {"Field", "i1"},
        {"VisitedLocationsCount", "i1"},
    };
    std::map<std::string, std::string> actual;
    for (const auto& e : prefs().Entries()) {
        std::ostringstream v;
        switch (e.kind) {
            case Preferences::Kind::Int:
                v << 'i' << e.intValue;
                break;
            case Preferences::Kind::Float: {
                char buffer[32];
                v << 'f' << std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, e.floatValue).ptr);
                break;
            }
            case Preferences::Kind::Text:
                v << 't' << e.textValue;
                break;
        }
        actual[e.key] = v.str();
    }
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(Shown(game().SelectMode));
    EXPECT_EQ(courses().ActiveTrack(), 0);  // course 0 opens on the first run
    EXPECT_TRUE(Shown(courses().Tracks));
    EXPECT_EQ(dc().flightMode, DroneController::FlightMode::Stable);
    EXPECT_FLOAT_EQ(dc().throttle, 1.7f);
    EXPECT_FLOAT_EQ(body().GetMass(), 0.6f);
    EXPECT_TRUE(log->Contains("OFFLINE"));
    EXPECT_TRUE(log->Contains("(Racing Drone) Initialized as master"));
}

TEST_F(SceneFlow, SecondRunWritesNoDefaultsAndForcesCameraTwo) {
    prefs().SetInt(K::SystemStarted, 2);
    prefs().SetInt(K::Camera, 0);
    prefs().SetInt(K::Control, 3);
    prefs().SetFloat(K::SliderThrottle, 3.0f);
    prefs().SetFloat(K::SliderMass, 0.6f);
    Start();
    Frames(1);
    EXPECT_FALSE(prefs().HasKey(K::LastRateDay));
    EXPECT_EQ(prefs().GetInt(K::Camera), 2);
    EXPECT_EQ(prefs().GetInt(K::Control), 3);
    EXPECT_FALSE(Shown(game().SelectMode));
    EXPECT_TRUE(Shown(courses().Tracks));
    EXPECT_EQ(courses().ActiveTrack(), -1);
    EXPECT_FLOAT_EQ(dc().throttle, 3.0f);
    EXPECT_TRUE(Shown(cameras().CamerasSet[2]));
    EXPECT_FALSE(Shown(cameras().CamerasSet[1]));
}

TEST_F(SceneFlow, CameraAndControlCycling) {
    Start();
    Frames(1);
    struct Camera {
        int stored, next;
    };
    for (const Camera c : {Camera{3, 0}, Camera{0, 1}, Camera{2, 3}}) {
        prefs().SetInt(K::Camera, c.stored);
        cameras().ChangeCamera();
        EXPECT_EQ(prefs().GetInt(K::Camera), c.next);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(cameras().CamerasSet[i]), i == c.next) << i;
    }
    struct Control {
        int stored, index, mode;
        char label;
    };
    const std::string prefix = controls().runtimeStrings->RequestTranslation(29);
    for (const Control c :
         {Control{4, 1, 1, '2'}, Control{3, 1, 4, '1'}, Control{1, 0, 1, '2'}, Control{0, 0, 0, '1'}}) {
        prefs().SetInt(K::Control, c.stored);
        controls().ControlVoid(c.index);
        EXPECT_EQ(prefs().GetInt(K::Control), c.mode);
        EXPECT_EQ(TextOf(controls().ControlText), prefix + c.label);
    }
}

TEST_F(SceneFlow, LeavingTheRangeCountsDownThenCrashes) {
    Start();
    Frames(1);
    range().CenterOfTheMap->GetTransform().SetPosition(PadPosition());
    range().rangeDistance = 50.0f;
    Away({60, 5, 0});
    dc().SetEnabled(false);  // it drops and stays out there
    Frames(1);
    EXPECT_EQ(TextOf(range().getBackInRangeText), "Get back in range! 5.0s.");
    Frames(6);
    EXPECT_EQ(TextOf(range().getBackInRangeText), "Get back in range! 4.9s.");
    // Back in range during the countdown: cleared and restored.
    Away({10, 5, 0});
    Frames(1);
    EXPECT_EQ(TextOf(range().getBackInRangeText), "");
    EXPECT_FLOAT_EQ(range().RangeCounter(), 5.0f);
    Away({60, 5, 0});
    while (!countdown().CrashCountdownRunning() && app.GetTime().TimeSinceStart() < 60.0) Frames(1);
    EXPECT_EQ(TextOf(range().getBackInRangeText), "");
    // The range check crashes the drone again on every frame until the respawn; the first crash
    // alone decides when it comes.
    EXPECT_EQ(StepsUntilRespawn(), kCrashSteps);
}

// Between a crash and the respawn the player reads what happens, the instruments follow the
// wreck, and the on-board camera gives way to a level view of it from outside.
TEST_F(SceneFlow, ACrashIsShownWithItsCountdownLiveInstrumentsAndALevelView) {
    prefs().SetInt(K::SystemStarted, 2);
    Start();
    Frames(2);
    Text& notice = *scene().Find("Crash Notice")->GetComponent<Text>();
    EXPECT_EQ(notice.GetText(), "");
    ASSERT_TRUE(Shown(cameras().CamerasSet[2]));
    Camera* onBoard = Camera::Main(scene());
    ASSERT_NE(onBoard, nullptr);
    ASSERT_TRUE(onBoard->GetTransform().IsChildOf(drone().GetTransform()));
    const Vector3 mountedAt = onBoard->GetTransform().GetLocalPosition();

    Away({3, 40, 3});
    body().SetVelocity({8, 0, 0});
    body().SetAngularVelocity({4, 6, 3});
    crash().Crashed();
    Frames(1);
    EXPECT_EQ(notice.GetText(), "Back to the pad... 3");
    Seconds(0.5f);
    const std::string heightEarly = TextOf(game().HeightText), speedEarly = TextOf(game().SpeedText);
    // A tumbling on-board picture would roll and sit inside the drone's frame.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const Transform& view = onBoard->GetTransform();
        EXPECT_NEAR(view.GetRight().y, 0.0f, 1e-3f);
        EXPECT_GT(Vector3::Distance(view.GetPosition(), drone().GetTransform().GetPosition()), 2.0f);
        EXPECT_GT(Vector3::Dot(view.GetForward(), drone().GetTransform().GetPosition() - view.GetPosition()), 0.0f);
    }
    EXPECT_EQ(notice.GetText(), "Back to the pad... 2");
    EXPECT_NE(TextOf(game().HeightText), heightEarly);
    EXPECT_NE(TextOf(game().SpeedText), speedEarly);

    Seconds(2.5f);
    ASSERT_FALSE(countdown().CrashCountdownRunning());
    EXPECT_EQ(notice.GetText(), "");
    EXPECT_TRUE(onBoard->GetTransform().IsChildOf(drone().GetTransform()));
    EXPECT_NEAR(Vector3::Distance(onBoard->GetTransform().GetLocalPosition(), mountedAt), 0.0f, 1e-4f);

    // Out of range, before the crash it ends in, the notice says which way to go.
    range().CenterOfTheMap->GetTransform().SetPosition(PadPosition());
    range().rangeDistance = 50.0f;
    Away({60, 5, 0});
    dc().SetEnabled(false);
    Frames(2);
    EXPECT_EQ(notice.GetText(), "Fly back towards the field");
}

TEST_F(SceneFlow, CrashThresholdsOfTheBodyAndThePropellerGuards) {
    Start();
    Frames(1);
    struct Case {
        float speed;
        bool crashes;
    };
    for (const Case c : {Case{15.0f, false}, Case{15.1f, true}}) {
        game().ReturnToDrones();
        dc().velocity = c.speed;
        crash().OnCollisionEnter(Collision{});
        EXPECT_EQ(!dc().IsEnabled(), c.crashes) << c.speed;
    }
    GameObject* guard = &drone().GetTransform().Find("Guard 0")->GetGameObject();
    Collider& ground = *scene().FindComponent<HeightfieldCollider>();
    for (const Case c : {Case{12.0f, false}, Case{12.1f, true}}) {
        game().ReturnToDrones();
        Frames(1);
        dc().velocity = c.speed;
        guard->GetComponent<PropellerGuardStrike>()->OnTriggerEnter(ground);
        EXPECT_EQ(!dc().IsEnabled(), c.crashes) << c.speed;
        EXPECT_EQ(scene().Find("Sparks") != nullptr, c.crashes);
    }
    // Gates and water never crash through a guard.
    game().ReturnToDrones();
    dc().velocity = 30.0f;
    for (const char* tag : {"Ring", "Water"}) {
        Collider* tagged = nullptr;
        for (GameObject* o : scene().FindWithTag(tag))
            if (!tagged) tagged = o->GetComponent<Collider>();
        ASSERT_NE(tagged, nullptr) << tag;
        guard->GetComponent<PropellerGuardStrike>()->OnTriggerEnter(*tagged);
        EXPECT_TRUE(dc().IsEnabled()) << tag;
    }
}

TEST_F(SceneFlow, ARealHardHitCrashesAndTheDroneReturnsThreeSecondsLater) {
    Start();
    Frames(1);
    // Motors off, thrown at the ground.
    Away({0, 12, 0});
    game().permissionToFly = false;
    body().SetVelocity({0, -25, 0});
    for (int i = 0; i < 60 && dc().IsEnabled(); ++i) Frames(1);
    ASSERT_FALSE(dc().IsEnabled()) << "the impact should have crashed the drone";
    // The hit came in one of the physics steps of the last frame; the bounces after it do not
    // bring the respawn closer.
    const int steps = StepsUntilRespawn();
    EXPECT_GE(steps, kCrashSteps - 1);
    EXPECT_LE(steps, kCrashSteps);
    EXPECT_EQ(body().GetVelocity(), Vector3{});
    EXPECT_FLOAT_EQ(body().GetDrag(), 0.3f);
    EXPECT_FALSE(game().permissionToFly == false && !TextOf(range().getBackInRangeText).empty());
}

TEST_F(SceneFlow, ACrashIsOneCountdownOfThreeSecondsHoweverOftenItIsReported) {
    Start();
    Frames(1);
    Collider& ground = *scene().FindComponent<HeightfieldCollider>();
    std::vector<PropellerGuardStrike*> guards;
    for (int i = 0; i < 4; ++i)
        guards.push_back(drone()
                             .GetTransform()
                             .Find("Guard " + std::to_string(i))
                             ->GetGameObject()
                             .GetComponent<PropellerGuardStrike>());
    struct Case {
        const char* name;
        // Called on every frame from the first crash until the respawn.
        std::function<void()> again;
    };
    const Case cases[] = {
        {"once", [] {}},
        {"the body and its four guards, every frame",
         [&] {
             dc().velocity = 20.0f;
             crash().OnCollisionEnter(Collision{});
             for (PropellerGuardStrike* guard : guards) guard->OnTriggerEnter(ground);
         }},
        {"a crash call on every frame", [&] { crash().Crashed(); }},
    };
    for (const Case& c : cases) {
        game().ReturnToDrones();
        Away();
        crash().Crashed();
        EXPECT_EQ(scene().GetSequences().Running(countdown(), "CrashVoid"), 1u) << c.name;
        EXPECT_EQ(StepsUntilRespawn(c.again), kCrashSteps) << c.name;
    }
}

TEST_F(SceneFlow, WaterSinksTheDroneAndCutsTheOnBoardPicture) {
    struct Case {
        int camera;
        bool noSignal;
    };
    Start();
    Frames(1);
    for (const Case c : {Case{2, true}, Case{3, true}, Case{0, false}, Case{1, false}}) {
        prefs().SetInt(K::Camera, c.camera);
        GameObject* pond = nullptr;
        for (GameObject* o : scene().FindWithTag("Water"))
            if (!pond && o->GetComponent<Collider>()) pond = o;
        ASSERT_NE(pond, nullptr);
        drone().GetTransform().SetPosition(pond->GetTransform().GetPosition());
        for (int i = 0; i < 10 && dc().IsEnabled(); ++i) Frames(1);
        EXPECT_FALSE(dc().IsEnabled());
        EXPECT_FLOAT_EQ(body().GetDrag(), 10.0f);
        EXPECT_EQ(Shown(game().NoSignal), c.noSignal) << c.camera;
        // The body and each guard entering the water is still one crash.
        EXPECT_EQ(scene().GetSequences().Running(countdown(), "CrashVoid"), 1u);
        const int steps = StepsUntilRespawn();
        EXPECT_GE(steps, kCrashSteps - 1);
        EXPECT_LE(steps, kCrashSteps);
        EXPECT_FALSE(Shown(game().NoSignal));
        EXPECT_TRUE(OnPad());
        EXPECT_FLOAT_EQ(body().GetDrag(), 0.3f);
        Frames(3);  // out of the water for the physics too, before the next dive
    }
}

TEST_F(SceneFlow, ThrottleHoldUnderBothMappings) {
    struct Case {
        int mapping;
        float stick;
        bool released;
    };
    // Just inside the limits: a knob position in pixels does not land on 0.1 or -0.8 exactly.
    const Case cases[] = {{1, 0.5f, false},   {1, 0.11f, false},  {1, 0.09f, true},
                          {1, -1.0f, true},   {-1, -0.5f, false}, {-1, -0.79f, false},
                          {-1, -0.81f, true}, {-1, -1.0f, true},  {0, 1.0f, true}};
    Start();
    Frames(1);
    prefs().SetFloat(K::SliderCurveKey1, 1.0f);  // identity curve: sticks read as they are
    prefs().SetFloat(K::SliderCurveKey2, 1.0f);
    for (const Case& c : cases) {
        prefs().SetInt(K::ToggleThrottleMapping, c.mapping);
        prefs().SetInt(K::ToggleThrottleReturn, 1);
        // The left (throttle) stick of mode 1 held at the deflection through the respawn: the
        // finger stays down, so the knob follows it again after the respawn recentres it.
        OnScreenStick& left = *game().LeftScreenJoystick;
        PointerEventData drag;
        drag.position = {left.RestPosition().x, left.RestPosition().y + c.stick * left.TravelPixels()};
        left.OnDrag(drag);
        game().ReturnToDrones();
        left.OnDrag(drag);
        Frames(2);
        EXPECT_EQ(game().permissionToFly, c.released) << c.mapping << " " << c.stick;
        EXPECT_EQ(Shown(game().ZeroTheTrottle), !c.released);
    }
}

// A springing throttle on the full-range mapping rests at half thrust, which lifts the drone. A
// pilot who put it down with the keys and then went back to the pad finds it at rest again there:
// the motors wait for it to come down, and the drone stays on its pad with no key held.
TEST_F(SceneFlow, BackOnThePadTheThrottleHoldReadsTheSticksAtRest) {
    Start();
    Frames(1);
    prefs().SetInt(K::Control, 1);
    prefs().SetInt(K::ToggleThrottleMapping, -1);
    prefs().SetInt(K::ToggleThrottleReturn, 1);
    game().ReturnToDrones();
    Frames(2);
    ASSERT_FALSE(game().permissionToFly) << "half thrust at rest";
    input->SetKey("s", true);
    Seconds(3.0f);
    input->SetKey("s", false);
    Frames(2);
    ASSERT_TRUE(game().permissionToFly);
    ASSERT_TRUE(OnPad());
    game().ReturnToDrones();
    float highest = 0.0f;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        Frames(1);
        highest = std::max(highest, drone().GetTransform().GetPosition().y - PadPosition().y);
    }
    EXPECT_LT(highest, 0.3f);
    EXPECT_FALSE(game().permissionToFly);
    EXPECT_TRUE(Shown(game().ZeroTheTrottle));
}

TEST_F(SceneFlow, RacingCoursesOpenCloseAndRestartOnRespawn) {
    Start();
    Frames(1);
    auto* analytics = dynamic_cast<MemoryAnalytics*>(&app.GetAnalytics());
    ASSERT_NE(analytics, nullptr);
    analytics->Clear();
    courses().SelectTrack(0);
    EXPECT_EQ(analytics->Count("tracks_opened"), 1);
    EXPECT_TRUE(Shown(courses().TracksArray[0]));
    EXPECT_TRUE(Shown(courses().CancelRace));
    EXPECT_TRUE(Shown(courses().RaceTime));
    auto& course = *courses().TracksArray[0]->GetComponent<RaceCourse>();
    EXPECT_EQ(course.NextGate(), 0);
    courses().RaceTime->GetComponent<Text>()->SetText("Lap 1  0:03.00");
    game().ReturnToDrones();
    EXPECT_EQ(courses().RaceTime->GetComponent<Text>()->GetText(), " ");
    EXPECT_TRUE(log->Contains("reset tracks"));
    courses().StopRace();
    EXPECT_EQ(courses().ActiveTrack(), -1);
    EXPECT_FALSE(Shown(courses().TracksArray[0]));
    EXPECT_FALSE(Shown(courses().RaceTime));
    EXPECT_FALSE(Shown(courses().CancelRace));
}

// Joining a battle and cancelling a race share one slot: the course the first run opens must
// leave it to its cancel button, and cancelling gives it back.
TEST_F(SceneFlow, TheCourseOfTheFirstRunHoldsTheSlotOfTheJoinButton) {
    Start();
    Frames(2);
    ASSERT_EQ(courses().ActiveTrack(), 0);
    EXPECT_TRUE(Shown(courses().CancelRace));
    EXPECT_FALSE(Shown(courses().JoinTheBattle));
    courses().StopRace();
    EXPECT_FALSE(Shown(courses().CancelRace));
    EXPECT_TRUE(Shown(courses().JoinTheBattle));
    courses().SelectTrack(0);
    EXPECT_TRUE(Shown(courses().CancelRace));
    EXPECT_FALSE(Shown(courses().JoinTheBattle));
    // A pilot who has flown before starts with no course open, and with the join button.
    app.LoadScene("Field");
    Frames(2);
    EXPECT_FALSE(Shown(courses().CancelRace));
    EXPECT_TRUE(Shown(courses().JoinTheBattle));
}

TEST_F(SceneFlow, RatePromptAtMostOnceADayAndNeverAfterRating) {
    Start();
    Frames(1);
    std::vector<std::string> opened;
    app.GetDevice().SetUrlOpener([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    app.GetDevice().SetToday(15);  // the first run's day
    rate().ShowRate();
    EXPECT_FALSE(Shown(rate().RateObject));
    app.GetDevice().SetToday(16);
    rate().ShowRate();
    EXPECT_TRUE(Shown(rate().RateObject));
    EXPECT_EQ(prefs().GetInt(K::LastRateDay), 16);
    rate().RateObject->SetActive(false);
    rate().ShowRate();
    EXPECT_FALSE(Shown(rate().RateObject));
    rate().Rate();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.quadrift.org/store/apps/details?id=org.quadrift.game");
    app.GetDevice().SetToday(20);
    rate().ShowRate();
    EXPECT_FALSE(Shown(rate().RateObject));
    // Respawns in the first 100 s never ask.
    prefs().DeleteAll();
    prefs().SetInt(K::LastRateDay, 1);
    game().ReturnToDrones();
    EXPECT_FALSE(Shown(rate().RateObject));
}

TEST_F(SceneFlow, StoreAddressAndIdentifierAreEscapedIntoTheLink) {
    EXPECT_EQ(StoreDetailsUrl("https://s.example/", "a b&c=d"),
              "https://s.example/store/apps/details?id=a%20b%26c%3Dd");
}

TEST_F(SceneFlow, HoldingBClearsPreferencesOnlyInDeveloperMode) {
    Start();
    Frames(1);
    input->SetKey("b", true);
    Frames(2);
    // The first run wrote this key, so it would be gone if holding the key had emptied the store.
    EXPECT_TRUE(prefs().HasKey(K::SystemStarted));
}

// Passes developer mode in through the configuration the fixture is built with. It derives from
// GameFixture directly, so the helpers of SceneFlow are not available here.
class DeveloperSceneFlow : public GameFixture {
protected:
    DeveloperSceneFlow() : GameFixture(AppConfig{.seed = 1, .developerMode = true}) {}
};

TEST_F(DeveloperSceneFlow, HoldingBClearsEveryFrameAndTheNextStartIsAFirstRun) {
    Start();
    Frames(1);
    input->SetKey("b", true);
    Frames(1);
    EXPECT_TRUE(prefs().Entries().empty());
    // A key added after the first clearing must vanish within one frame, which shows that the
    // store is emptied for as long as the key is held and not just once on the press.
    prefs().SetInt("written while held", 1);
    Frames(1);
    EXPECT_FALSE(prefs().HasKey("written while held"));
    // Released before the scene loads again, otherwise the defaults of the new first run would be
    // wiped as well.
    input->SetKey("b", false);
    app.LoadScene("Field");
    Frames(2);
    EXPECT_EQ(prefs().GetInt(K::SystemStarted), 2);
}

TEST_F(SceneFlow, AdvertsArePacedInSlotsOfThreeMinutes) {
    auto adverts = std::make_unique<StandInAdvertService>(app.GetLog());
    // The application takes ownership two lines down, so the plain pointer is taken before the
    // move and is valid only while the application keeps the service.
    StandInAdvertService* stand = adverts.get();
    app.SetAdverts(std::move(adverts));
    Start();
    Frames(1);
    EXPECT_TRUE(stand->Initialized());
    // Runs quarter-second frames up to the given time and then respawns. Time only moves forward,
    // so the calls must come in rising order.
    auto respawnAt = [&](double seconds) {
        while (app.GetTime().UnscaledTimeSinceStart() < seconds) app.RunFrame(0.25f);
        game().ReturnToDrones();
    };
    // The slots are fixed stretches of 180 s: 100 and 170 fall in the first, which shows nothing,
    // 205 and 300 share the second, and 361 opens the third. Spacing counted from the last advert
    // would have waited until 385.
    respawnAt(100);
    respawnAt(170);
    EXPECT_EQ(stand->ShownCount(), 0);
    // An advert that is due but not ready must not use up its slot, so the respawn at 205 can
    // still show it.
    stand->SetReady(false);
    respawnAt(200);
    EXPECT_EQ(stand->ShownCount(), 0);
    stand->SetReady(true);
    respawnAt(205);
    EXPECT_EQ(stand->ShownCount(), 1);
    respawnAt(300);
    EXPECT_EQ(stand->ShownCount(), 1);
    respawnAt(361);
    EXPECT_EQ(stand->ShownCount(), 2);
}

TEST_F(SceneFlow, AStoreEmptiedInFlightNeverLeavesANotANumberDrone) {
    Start();
    Frames(1);
    drone().GetTransform().SetPosition(PadPosition() + Vector3{0, 3, 0});
    body().SetVelocity({4, 0, 3});
    prefs().DeleteAll();  // mass, throttle and drags all read 0 at the respawn
    game().ReturnToDrones();
    // Set again after the respawn, which clears the velocity, so the emptied settings are tried on
    // a moving drone.
    body().SetVelocity({4, -2, 3});
    Seconds(2.0f);
    const Vector3 p = drone().GetTransform().GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.y << " " << p.z;
    EXPECT_TRUE(std::isfinite(body().GetVelocity().Magnitude()));
}

TEST_F(SceneFlow, AProfileThatLostItsFlightSettingsFliesWithTheDefaults) {
    // Set up once, then damaged or edited by hand: no mass, no thrust, no drags.
    prefs().SetInt(K::SystemStarted, 2);
    // Only the control mode is given. With SystemStarted at 2 the first-run defaults are not
    // written, so the missing flight values have to be filled in on reading.
    prefs().SetInt(K::Control, 1);
    Start();
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(body().GetMass(), 0.6f);
    EXPECT_FLOAT_EQ(dc().throttle, 1.7f);
    EXPECT_FLOAT_EQ(body().GetAngularDrag(), 23.0f);
    EXPECT_TRUE(OnPad());
    EXPECT_LT(body().GetVelocity().Magnitude(), 0.5f);

    // Values out of their ranges fly as the nearest end, which the sliders show; what the store
    // cannot hold as a number flies as the default.
    prefs().SetFloat(K::SliderMass, 50.0f);
    prefs().SetFloat(K::SliderThrottle, -3.0f);
    prefs().SetFloat(K::SliderMaxDroneTilt, std::nanf(""));
    // The respawn reads the settings again: mass 50 is flown as 2, throttle -3 as 0.5, and the
    // tilt that is not a number as 30.
    game().ReturnToDrones();
    Frames(1);
    EXPECT_FLOAT_EQ(body().GetMass(), 2.0f);
    EXPECT_FLOAT_EQ(dc().throttle, 0.5f);
    EXPECT_FLOAT_EQ(dc().clampXZRotation, 30.0f);
    EXPECT_EQ(prefs().GetFloat(K::SliderMass), 50.0f);  // the store keeps what it holds
}

TEST_F(SceneFlow, ThePropellersTurnOnlyWhileTheMotorsRun) {
    Start();
    Frames(1);
    prefs().SetInt(K::ToggleThrottleMapping, 1);
    prefs().SetInt(K::ToggleThrottleReturn, 1);
    auto* spin = drone().GetComponent<PropellerSpin>();
    GameObject& blade = *spin->propellers.at(0);
    GameObject& blur = *spin->blurs.at(0);
    auto turned = [&](int frames) {
        const Quaternion before = blade.GetTransform().GetLocalRotation();
        Frames(frames);
        return Quaternion::Angle(before, blade.GetTransform().GetLocalRotation()) > 0.5f;
    };
    // Waiting on the pad for the throttle to come down: still, and no sweep to see.
    OnScreenStick& left = *game().LeftScreenJoystick;
    PointerEventData drag;
    drag.position = {left.RestPosition().x, left.RestPosition().y + 0.6f * left.TravelPixels()};
    left.OnDrag(drag);
    game().ReturnToDrones();
    left.OnDrag(drag);
    Frames(2);
    ASSERT_FALSE(game().permissionToFly);
    EXPECT_FALSE(turned(10));
    EXPECT_FALSE(blur.IsActiveInHierarchy());
    // Throttle down: the motors run, the blades turn and blur.
    PointerEventData up;
    up.position = {left.RestPosition().x, left.RestPosition().y};
    left.OnPointerUp(up);
    Frames(2);
    ASSERT_TRUE(game().permissionToFly);
    EXPECT_TRUE(turned(5));
    EXPECT_TRUE(blur.IsActiveInHierarchy());
    // A crash stops them where they are.
    crash().Crashed();
    Frames(1);
    EXPECT_FALSE(turned(10));
    EXPECT_FALSE(blur.IsActiveInHierarchy());
}
