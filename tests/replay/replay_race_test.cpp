#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flight/DroneController.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Text.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayShelf.h"
#include "support/GameFixture.h"

namespace qd::testing {
namespace {

// Field's Meadow Loop, flown by moving the drone from gate to gate.
class ReplayRace : public GameFixture {
protected:
    RaceCourse& course() { return *courses().ActiveCourse(); }
    Vector3 GatePosition(int i) {
        int n = 0;
        for (Transform* child : course().GetTransform().Children())
            if (child->GetGameObject().GetComponent<RaceGate>() && n++ == i) return child->GetPosition();
        return {};
    }
    void PlaceDrone(Vector3 at) {
        drone().GetTransform().SetPosition(at);
        drone().GetTransform().SetEulerAngles({0, 0, 0});
        body().SetVelocity({});
        body().SetAngularVelocity({});
    }
    void PassGate(int i) {
        for (int f = 0; f < 6; ++f) {
            PlaceDrone(GatePosition(i));
            Frames(1);
        }
        PlaceDrone(GatePosition(i) + Vector3{0, 6, 0});
        Frames(1);
    }
    std::size_t StoredLaps() { return RaceCourse::StoredLeaderboard(prefs(), "Field", "Meadow Loop").Entries().size(); }
};

// A lap round the course is recorded gate by gate; played back, its times come up as they came,
// and the drone that goes through the gates again as a puppet adds no lap to the leaderboard.
TEST_F(ReplayRace, ALapIsReplayedWithItsGateTimesAndCountsNoLapOfItsOwn) {
    Start();
    Frames(1);
    app.LoadScene("Field");
    Frames(2);
    courses().SelectTrack(0);
    Frames(1);
    for (int g = 0; g < 8; ++g) PassGate(g);
    PassGate(0);
    ASSERT_EQ(course().LapCount(), 1);
    ASSERT_EQ(StoredLaps(), 1u);
    const double lap = *course().LastLap();
    auto* recorder = scene().FindComponent<ReplayRecorder>();
    ASSERT_TRUE(recorder);
    const Replay recorded = recorder->Recording();

    std::vector<int> gates;
    int laps = 0;
    for (const ReplayEvent& e : recorded.events) {
        if (e.kind == ReplayEvent::Kind::Gate) gates.push_back(e.a);
        if (e.kind == ReplayEvent::Kind::Lap) {
            ++laps;
            EXPECT_EQ(e.a, 1);
            EXPECT_NEAR(e.b * 1e-3, lap, 0.001);
        }
    }
    // Gate 0 again ends the lap and starts the next.
    EXPECT_EQ(gates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(laps, 1);

    ReplayShelf::Of(app).playing = std::make_shared<Replay>(recorded);
    app.LoadScene("Field");
    Frames(2);
    auto* player = scene().FindComponent<ReplayPlayer>();
    auto* controls = scene().FindComponent<ReplayControls>();
    ASSERT_TRUE(player && controls);
    player->SetSpeed(4.0f);
    for (int i = 0; i < 600 && player->Seconds() < player->Length(); ++i) Frames(1);
    EXPECT_EQ(player->Seconds(), player->Length());
    EXPECT_EQ(TextOf(controls->races), "Lap 1  " + RaceCourse::FormatTime(lap));
    EXPECT_EQ(StoredLaps(), 1u) << "watching is no lap";
    // Where it ended is where the flight ended.
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), recorded.frames.back().pose.Position()), 1e-3f);
}

}  // namespace
}  // namespace qd::testing
