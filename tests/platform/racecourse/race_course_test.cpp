#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/CapturingLogSink.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceCourseLeaderboard.h"
#include "platform/services/RaceGate.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"

using namespace qd;

namespace {

constexpr float kStep = 0.02f;
constexpr float kStartX = -5.0f;

// Three gates in a row along +x, 10 m apart, and a weightless ball that flies along the row at
// a set speed; a lap is the row flown once, the ball then put back before the first gate.
class RaceScene : public testing::Test {
protected:
    void SetUp() override {
        app.RegisterScene("course", [this](Scene& s) {
            GameObject& root = s.CreateObject("Meadow Loop");
            course = &root.AddComponent<RaceCourse>();
            for (int i = 0; i < 3; ++i) {
                GameObject& gate = s.CreateObject("Gate " + std::to_string(i), &root.GetTransform());
                gate.SetTag("Ring");
                gate.GetTransform().SetPositionAndRotation({10.0f * static_cast<float>(i), 2.0f, 0.0f},
                                                           Quaternion::Euler(0.0f, 90.0f, 0.0f));
                auto& opening = gate.AddComponent<BoxCollider>();
                opening.SetSize({3.0f, 3.0f, 1.0f});
                opening.SetIsTrigger(true);
                gate.AddComponent<MeshRenderer>().mesh = "gate";
                gates.push_back(&gate.AddComponent<RaceGate>());
            }
            // Not a gate: the course skips children without one.
            s.CreateObject("Banner", &root.GetTransform());
            GameObject& label = s.CreateObject("RaceTime");
            course->raceTime = label.AddComponent<Text>();
            text = label.GetComponent<Text>();

            GameObject& holder = s.CreateObject("Drone root");
            holder.SetTag(droneRootTag);
            GameObject& drone = s.CreateObject("Drone", &holder.GetTransform());
            drone.GetTransform().SetPosition({kStartX, 2.0f, 0.0f});
            ball = &drone.AddComponent<Rigidbody>();
            ball->SetUseGravity(false);
            ball->SetVelocity({10.0f, 0.0f, 0.0f});
            drone.AddComponent<SphereCollider>().SetRadius(0.2f);
        });
        ASSERT_TRUE(app.LoadScene("course"));
    }

    void Fly(int steps) {
        for (int i = 0; i < steps; ++i) app.RunFrame(kStep);
    }
    // Flies until the ball is past the last gate, then puts it back at the start.
    void FlyTheRow() {
        for (int i = 0; i < 1000 && ball->GetPosition().x < 24.9f; ++i) app.RunFrame(kStep);
        ball->SetPosition({kStartX, 2.0f, 0.0f});
    }
    // Until the course counts the next gate, at most `steps` steps.
    void FlyUntilGate(int gate, int steps = 200) {
        for (int i = 0; i < steps && course->NextGate() != gate; ++i) app.RunFrame(kStep);
    }
    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (RaceGate* g : gates) lit.push_back(g->IsLit());
        return lit;
    }

    std::string droneRootTag = "Player";
    App app;
    RaceCourse* course = nullptr;
    std::vector<RaceGate*> gates;
    Text* text = nullptr;
    Rigidbody* ball = nullptr;
};

Color LookOf(const RaceGate* gate) { return gate->GetGameObject().GetComponent<MeshRenderer>()->GetMaterial().color; }

bool Listening(const RaceGate* gate) { return gate->GetGameObject().GetComponent<BoxCollider>()->IsEnabled(); }

}  // namespace

TEST_F(RaceScene, OnlyTheLitGateCountsAndLightsTheNext) {
    EXPECT_EQ(course->GateCount(), 3);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(LookOf(gates[0]), gates[0]->litColour);
    EXPECT_EQ(LookOf(gates[1]), gates[1]->darkColour);
    EXPECT_TRUE(Listening(gates[0]));
    EXPECT_FALSE(Listening(gates[1]));

    // Starting between gates 0 and 1, the ball flies through 1 and 2 without counting.
    ball->SetPosition({5.0f, 2.0f, 0.0f});
    Fly(120);
    EXPECT_EQ(course->NextGate(), 0);
    EXPECT_FALSE(course->LapRunning());

    ball->SetPosition({kStartX, 2.0f, 0.0f});
    FlyUntilGate(1);
    EXPECT_EQ(course->NextGate(), 1);
    EXPECT_TRUE(course->LapRunning());
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(LookOf(gates[0]), gates[0]->darkColour);
    EXPECT_EQ(LookOf(gates[1]), gates[1]->litColour);
    EXPECT_FALSE(Listening(gates[0]));
    FlyUntilGate(2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));
    FlyUntilGate(0);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(course->LapCount(), 0);  // the lap ends at gate 0, not at the last gate
}

TEST_F(RaceScene, TimesLapsToTheHundredthAndKeepsTheBest) {
    FlyUntilGate(1);
    ASSERT_TRUE(course->LapRunning());
    Fly(10);
    EXPECT_EQ(text->GetText().substr(0, 12), "Lap 1  0:00.");
    const std::string early = text->GetText();
    Fly(5);
    EXPECT_NE(text->GetText(), early) << "the label runs with the lap";

    // Gate 0 at 10 m/s, then 150 steps later the ball is back at the start and takes the same
    // path into gate 0 again: the lap is those 150 steps.
    FlyTheRow();
    FlyUntilGate(1);
    EXPECT_EQ(course->LapCount(), 1);
    ASSERT_TRUE(course->LastLap().has_value());
    EXPECT_NEAR(*course->LastLap(), 3.0, 1e-6);
    EXPECT_NEAR(*course->BestLap(), 3.0, 1e-6);
    EXPECT_EQ(text->GetText(), "Lap 1  0:03.00  Best 0:03.00");

    // A slower lap is shown and kept as the last one, the best stays.
    ball->SetVelocity({8.0f, 0.0f, 0.0f});
    FlyTheRow();
    FlyUntilGate(1);
    EXPECT_EQ(course->LapCount(), 2);
    EXPECT_GT(*course->LastLap(), 3.5);
    EXPECT_NEAR(*course->BestLap(), 3.0, 1e-6);
    EXPECT_EQ(text->GetText(), "Lap 2  " + RaceCourse::FormatTime(*course->LastLap()) + "  Best 0:03.00");

    // After a few seconds the label is back to the lap under way.
    Fly(static_cast<int>(course->lapTimeHold / kStep) + 5);
    EXPECT_EQ(text->GetText().substr(0, 7), "Lap 3  ");
    EXPECT_NE(text->GetText().find("  Best 0:03.00"), std::string::npos);
}

TEST_F(RaceScene, FormatsMinutesSecondsAndHundredths) {
    EXPECT_EQ(RaceCourse::FormatTime(0.0), "0:00.00");
    EXPECT_EQ(RaceCourse::FormatTime(14.374), "0:14.37");
    EXPECT_EQ(RaceCourse::FormatTime(14.376), "0:14.38");
    EXPECT_EQ(RaceCourse::FormatTime(59.996), "1:00.00");
    EXPECT_EQ(RaceCourse::FormatTime(754.2), "12:34.20");
}

TEST_F(RaceScene, RestartAtTheFirstGateAbandonsTheLapButKeepsTheBest) {
    FlyUntilGate(1);
    FlyTheRow();
    FlyUntilGate(1);
    FlyUntilGate(2);
    ASSERT_EQ(course->NextGate(), 2);
    ASSERT_EQ(course->LapCount(), 1);
    ASSERT_EQ(app.GetActiveScene()->GetSequences().Running(*course, "TrackLapTime"), 1u);

    course->RestartAtFirstGate();
    EXPECT_EQ(course->NextGate(), 0);
    EXPECT_FALSE(course->LapRunning());
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
    for (std::size_t i = 0; i < gates.size(); ++i) {
        EXPECT_EQ(Listening(gates[i]), i == 0) << i;
        EXPECT_EQ(LookOf(gates[i]), i == 0 ? gates[i]->litColour : gates[i]->darkColour) << i;
    }
    EXPECT_EQ(app.GetActiveScene()->GetSequences().Running(*course, "TrackLapTime"), 0u);
    EXPECT_NEAR(*course->BestLap(), 3.0, 1e-6);
    EXPECT_EQ(course->LapCount(), 1);

    // What the scene controller does on a respawn: the label it clears stays clear.
    text->SetText(" ");
    course->StopAllSequences();
    Fly(20);
    EXPECT_EQ(text->GetText(), " ");

    // A gate added since is picked up by the next restart, in child order.
    GameObject& extra = app.GetActiveScene()->CreateObject("Gate 3", &course->GetTransform());
    auto& opening = extra.AddComponent<BoxCollider>();
    opening.SetIsTrigger(true);
    extra.AddComponent<RaceGate>();
    course->RestartAtFirstGate();
    EXPECT_EQ(course->GateCount(), 4);
    EXPECT_FALSE(opening.IsEnabled());
}

TEST_F(RaceScene, StoppingTheLapTimerFreezesTheLabel) {
    FlyUntilGate(1);
    Fly(3);
    course->StopSequence("TrackLapTime");
    const std::string frozen = text->GetText();
    Fly(30);
    EXPECT_EQ(text->GetText(), frozen);
}

TEST_F(RaceScene, ACopyWithoutABodyOrUnderAGhostDroneNeverCounts) {
    // A collider with no body, told to the gate directly as physics would.
    GameObject& remote = app.GetActiveScene()->CreateObject("Remote copy");
    auto& remoteCollider = remote.AddComponent<SphereCollider>();
    gates[0]->OnTriggerEnter(remoteCollider);
    EXPECT_EQ(course->NextGate(), 0);
    EXPECT_FALSE(course->LapRunning());

    // The ball's own collider counts when told the same way.
    gates[0]->OnTriggerEnter(*ball->GetGameObject().GetComponent<SphereCollider>());
    EXPECT_EQ(course->NextGate(), 1);
}

class GhostRaceScene : public RaceScene {
protected:
    void SetUp() override {
        droneRootTag = "Ghost drone";
        RaceScene::SetUp();
    }
};

TEST_F(GhostRaceScene, ABodyUnderAGhostDroneFliesThroughUncounted) {
    Fly(100);
    EXPECT_GT(ball->GetPosition().x, 10.0f);
    EXPECT_EQ(course->NextGate(), 0);
    EXPECT_FALSE(course->LapRunning());
}

TEST_F(RaceScene, TheGateCounterNamesTheGateToFlyThroughNext) {
    GameObject& label = app.GetActiveScene()->CreateObject("Gate counter");
    course->gateCounter = label.AddComponent<Text>();
    course->RestartAtFirstGate();
    EXPECT_EQ(course->gateCounter->GetText(), "Gate 1/3");
    for (const char* expected : {"Gate 2/3", "Gate 3/3", "Gate 1/3"}) {
        FlyUntilGate((course->NextGate() + 1) % 3);
        EXPECT_EQ(course->gateCounter->GetText(), expected);
        EXPECT_EQ(course->NextRaceGate(), gates[static_cast<std::size_t>(course->NextGate())]);
    }
}

TEST_F(RaceScene, EveryLapGoesOnTheProfilesLeaderboardAndTheBestBecomesTheGhost) {
    course->today = [] { return std::string("2031-04-05"); };
    course->droneName = "Racing Drone";
    FlyUntilGate(1);
    FlyTheRow();
    FlyUntilGate(1);  // lap 1: 3.00 s
    ball->SetVelocity({8.0f, 0.0f, 0.0f});
    FlyTheRow();
    FlyUntilGate(1);  // lap 2: slower
    ASSERT_EQ(course->LapTimes().size(), 2u);
    const auto& entries = course->Leaderboard().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NEAR(entries[0].lapSeconds, 3.0, 1e-6);
    EXPECT_EQ(entries[0].date, "2031-04-05");
    EXPECT_EQ(entries[0].drone, "Racing Drone");
    EXPECT_NEAR(entries[1].lapSeconds, course->LapTimes()[1], 1e-6);
    // The ghost is the best lap, not the last one.
    ASSERT_NE(course->BestGhost(), nullptr);
    EXPECT_NEAR(course->BestGhost()->lapSeconds, 3.0, 1e-6);
    EXPECT_EQ(course->BestGhost()->splits.size(), 3u);

    // The next start of the game finds them in the profile.
    const Preferences& prefs = app.GetPreferences();
    EXPECT_NE(
        prefs.GetString(RaceCourse::LeaderboardKey("course", "Meadow Loop")).find("3.000\t2031-04-05\tRacing Drone"),
        std::string::npos);
    EXPECT_EQ(RaceCourse::StoredLeaderboard(prefs, "course", "Meadow Loop").Entries().size(), 2u);
    gates.clear();
    ASSERT_TRUE(app.LoadScene("course"));
    Fly(1);
    EXPECT_NEAR(course->BestLap().value_or(0.0), 3.0, 1e-6);
    EXPECT_EQ(course->Leaderboard().Entries().size(), 2u);
    ASSERT_NE(course->BestGhost(), nullptr);
    EXPECT_GT(course->BestGhost()->samples.size(), 25u);  // ten a second over three seconds, and the ends
    EXPECT_TRUE(course->LapTimes().empty());
}

TEST_F(RaceScene, EachGateIsTimedAgainstTheBestLapAndTheGhostFliesItAgain) {
    GameObject& label = app.GetActiveScene()->CreateObject("Split");
    course->splitText = label.AddComponent<Text>();
    FlyUntilGate(1);
    FlyTheRow();
    FlyUntilGate(1);  // the best lap: 3.00 s, gate 1 after 1.00 s
    EXPECT_EQ(course->splitText->GetText(), "") << "the first lap has nothing to be timed against";
    // Flown again at the same speed, the ghost is where the ball is.
    Fly(25);
    const auto ghost = course->GhostPose();
    ASSERT_TRUE(ghost.has_value());
    EXPECT_NEAR(ghost->position.x, ball->GetPosition().x, 0.05f);
    EXPECT_NEAR(ghost->position.y, 2.0f, 1e-3f);

    // Slower to gate 1: behind the best by the difference.
    ball->SetVelocity({5.0f, 0.0f, 0.0f});
    FlyTheRow();
    FlyUntilGate(1);
    ball->SetVelocity({5.0f, 0.0f, 0.0f});
    FlyUntilGate(2);
    ASSERT_TRUE(course->LastSplit().has_value());
    EXPECT_NEAR(*course->LastSplit(), 1.0, 0.03);  // 10 m at 5 m/s instead of 10 m/s
    EXPECT_EQ(course->splitText->GetText(), RaceCourse::FormatSplit(*course->LastSplit()));
    FlyUntilGate(0);
    EXPECT_NEAR(*course->LastSplit(), 2.0, 0.03);
    Fly(static_cast<int>(course->splitHold / kStep) + 5);
    EXPECT_EQ(course->splitText->GetText(), "");
    EXPECT_EQ(RaceCourse::FormatSplit(-1.054), "-1.05");
    EXPECT_EQ(RaceCourse::FormatSplit(0.004), "+0.00");
    EXPECT_EQ(RaceCourse::FormatSplit(62.5), "+62.50");
}

TEST(RaceCourseLeaderboard, KeepsTheTenFastestInOrderAndReadsWhatIsReadable) {
    RaceCourseLeaderboard board;
    for (int i = 0; i < 12; ++i)
        board.Add({20.0 - i, "2031-01-0" + std::to_string(i % 9 + 1), "Drone " + std::to_string(i)});
    ASSERT_EQ(board.Entries().size(), 10u);
    EXPECT_DOUBLE_EQ(board.Entries().front().lapSeconds, 9.0);
    EXPECT_DOUBLE_EQ(board.Entries().back().lapSeconds, 18.0);
    EXPECT_EQ(board.Add({30.0, "2031-02-01", "Slow"}), -1);
    EXPECT_EQ(board.Add({9.0, "2031-02-01", "Tied"}), 1);  // after the earlier lap of the same time
    EXPECT_EQ(board.Add({0.0, "", ""}), -1);
    // A name cannot break the line it is stored on.
    board.Add({1.0, "2031-03-01", "Tab\tand\nnewline"});
    const RaceCourseLeaderboard read = RaceCourseLeaderboard::Parse(board.Serialize());
    ASSERT_EQ(read.Entries().size(), 10u);
    EXPECT_EQ(read.Entries()[0].drone, "Tab and newline");
    EXPECT_EQ(read.Entries()[1].drone, "Drone 11");
    // Damage costs only the damaged lines.
    std::size_t skipped = 0;
    const RaceCourseLeaderboard partly =
        RaceCourseLeaderboard::Parse("12.5\t2031-01-01\tA\nnot a lap\n-3\tx\ty\n11.0\t2031-01-02\tB\n", &skipped);
    EXPECT_EQ(skipped, 2u);
    ASSERT_EQ(partly.Entries().size(), 2u);
    EXPECT_EQ(partly.Entries()[0].drone, "B");
}

TEST(RaceCourseGhost, ReplaysThePoseBetweenSamplesAndRefusesDamagedText) {
    RaceCourseGhost ghost;
    ghost.lapSeconds = 2.0;
    ghost.splits = {0.8, 2.0};
    ghost.samples = {{0.0, {{0, 0, 0}, Quaternion::Identity()}},
                     {1.0, {{10, 2, 0}, Quaternion::Euler(0, 90, 0)}},
                     {2.0, {{20, 2, 0}, Quaternion::Euler(0, 90, 0)}}};
    const RaceCourseGhost::Pose half = ghost.At(0.5);
    EXPECT_NEAR(half.position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(half.rotation, Quaternion::Euler(0, 45, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(ghost.At(-1.0).position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ghost.At(9.0).position.x, 20.0f, 1e-6f);

    const std::string text = ghost.Serialize();
    const auto read = RaceCourseGhost::Parse(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_DOUBLE_EQ(read->lapSeconds, 2.0);
    EXPECT_EQ(read->splits.size(), 2u);
    ASSERT_EQ(read->samples.size(), 3u);
    EXPECT_NEAR(read->At(1.5).position.x, 15.0f, 1e-3f);
    for (const std::string& damaged :
         {text.substr(0, text.size() - 10), std::string("ghost 1 2 1 99999999\n1\n"), std::string("gh"),
          text + "1 2 3\n", std::string("ghost 1 2 0 1\n\n0 0 0 0 0 0 0 0\n")}) {
        EXPECT_FALSE(RaceCourseGhost::Parse(damaged).has_value()) << damaged;
    }
}

TEST_F(RaceScene, AStoredGhostThatCannotBeReadIsKeptUntilABetterLapReplacesIt) {
    Preferences& prefs = app.GetPreferences();
    const std::string key = RaceCourse::GhostKey("course", "Meadow Loop");
    prefs.SetString(key, "ghost 1 damaged");
    auto sink = std::make_shared<CapturingLogSink>();
    app.GetLog().AddSink(sink);
    gates.clear();
    ASSERT_TRUE(app.LoadScene("course"));
    Fly(1);
    EXPECT_EQ(course->BestGhost(), nullptr);
    EXPECT_TRUE(
        sink->Contains("Meadow Loop: the stored best lap's ghost could not be read; the next best lap replaces it"));
    EXPECT_EQ(prefs.GetString(key), "ghost 1 damaged");
    FlyUntilGate(1);
    FlyTheRow();
    FlyUntilGate(1);
    ASSERT_NE(course->BestGhost(), nullptr);
    EXPECT_TRUE(RaceCourseGhost::Parse(prefs.GetString(key)).has_value());
}

TEST(RaceCourseLeaderboardText, ALapOfAnyLengthReadsBackAsWritten) {
    // A damaged store may hold any finite lap; what is written back must be that lap.
    qd::RaceCourseLeaderboard board;
    board.Add({1e300, "2024-05-01", "Racing"});
    board.Add({41.25, "2024-05-02", "Acro"});
    const std::string text = board.Serialize();
    const qd::RaceCourseLeaderboard again = qd::RaceCourseLeaderboard::Parse(text);
    ASSERT_EQ(again.Entries().size(), 2u);
    EXPECT_EQ(again.Entries()[1].lapSeconds, 1e300);
    EXPECT_EQ(again.Serialize(), text);
}
