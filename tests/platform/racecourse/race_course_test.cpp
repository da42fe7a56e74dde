#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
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
