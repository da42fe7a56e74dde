/*
 * Checks what a pilot sees while racing: gate counter, lap clock, split, lap list, arrow to the
 * next gate, ghost of the best lap and the course dialog. No lap is really flown: the fixture
 * teleports the drone onto gates and lets frames run, so the course code sees a passage and
 * updates the labels the tests then read. Ghosts and leaderboards reach the game through the
 * preferences, written before Field is loaded. The direction maths of the arrow is tested apart,
 * on a bare camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flight/DroneController.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceCourseGhost.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"
#include "scene/CourseLeaderboards.h"
#include "scene/LapGhost.h"
#include "scene/NextGateArrow.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// Field's Meadow Loop on a second run, flown by moving the drone from gate to gate.
class RacingScreens : public GameFixture {
protected:
    // Field is loaded again after the first start because a first run opens a course by itself,
    // while a second run waits for SelectTrack. A test that needs a stored ghost must write it
    // before calling this.
    void StartRace(SystemLanguage language = SystemLanguage::English) {
        Start();
        Frames(1);
        // Set before the load, so the Field scene used by the test is built with this language
        // already in place.
        app.GetDevice().SetLanguage(language);
        app.LoadScene("Field");
        Frames(2);
        courses().SelectTrack(0);
        Frames(1);
    }
    // Valid only while a course is open, so between StartRace and StopRace.
    RaceCourse& course() { return *courses().ActiveCourse(); }
    // Counts only children that carry a RaceGate, so other objects under the course do not shift
    // the index: the counter steps on gates alone, because && skips n++ for the rest. An index
    // past the last gate gives the origin.
    Vector3 GatePosition(int i) {
        int n = 0;
        for (Transform* child : course().GetTransform().Children())
            if (child->GetGameObject().GetComponent<RaceGate>() && n++ == i) return child->GetPosition();
        return {};
    }
    // Facing along +z, or `yaw` degrees from it, held still where it is put.
    void PlaceDrone(Vector3 at, float yaw = 0.0f) {
        drone().GetTransform().SetPosition(at);
        // Current and wanted heading are set together; with only one changed, the controller would
        // have a turn left to make and the drone would not hold its heading.
        dc().currentYRotation = dc().wantedYRotation = yaw;
        drone().GetTransform().SetEulerAngles({0, yaw, 0});
        body().SetVelocity({});
        body().SetAngularVelocity({});
    }
    void PassGate(int i) {
        // The drone is put back before each of the six frames, as physics would otherwise carry it
        // off the gate between them.
        for (int f = 0; f < 6; ++f) {
            PlaceDrone(GatePosition(i));
            Frames(1);
        }
        // Leaves the gate by going 6 m above it, so the next call is a fresh entry even when it
        // names a gate passed earlier, as gate 0 is at both ends of a lap.
        PlaceDrone(GatePosition(i) + Vector3{0, 6, 0});
        Frames(1);
    }
    // Splits grow evenly: everySplit 50 gives 50, 100, up to 400 s for the eight gates. The two
    // samples put the ghost at `at` when the lap starts and 10 m further along z when it ends.
    void StoreGhost(double lapSeconds, double everySplit, Vector3 at) {
        RaceCourseGhost ghost;
        ghost.lapSeconds = lapSeconds;
        for (int i = 1; i <= 8; ++i) ghost.splits.push_back(everySplit * i);
        ghost.samples = {{0.0, {at, Quaternion::Identity()}},
                         {lapSeconds, {at + Vector3{0, 0, 10}, Quaternion::Identity()}}};
        prefs().SetString(RaceCourse::GhostKey("Field", "Meadow Loop"), ghost.Serialize());
    }
    Text& Label(const char* name) { return *scene().Find(name)->GetComponent<Text>(); }
};

}  // namespace

TEST_F(RacingScreens, TheOpenCourseShowsTheGateToFlyTheSplitAndEveryLapFlown) {
    StoreGhost(500.0, 50.0, {0, 5, 0});  // a slow best lap: every gate comes ahead of it
    StartRace();
    EXPECT_TRUE(scene().Find("RaceTime")->IsActiveInHierarchy());
    EXPECT_EQ(Label("Gate Counter").GetText(), "Gate 1/8");
    PassGate(0);
    EXPECT_EQ(Label("Gate Counter").GetText(), "Gate 2/8");
    // Only the start of the time is compared: "0:0" holds for any lap time under ten seconds, so
    // the test does not depend on the exact frame count.
    EXPECT_NE(Label("RaceTime").GetText().find("Lap 1  0:0"), std::string::npos) << Label("RaceTime").GetText();
    PassGate(1);
    EXPECT_EQ(Label("Split").GetText().substr(0, 1), "-");
    EXPECT_EQ(Label("Split").color, course().aheadColour);
    // Gate 0 started the lap, so gates 2 to 7 and then gate 0 once more are needed to close it.
    for (int g = 2; g < 8; ++g) PassGate(g);
    PassGate(0);
    EXPECT_EQ(course().LapCount(), 1);
    EXPECT_EQ(Label("Lap List").GetText().rfind("Lap 1  0:0", 0), 0u) << Label("Lap List").GetText();
    // Stored for the course under the drone that flew it.
    const RaceCourseLeaderboard stored = RaceCourse::StoredLeaderboard(prefs(), "Field", "Meadow Loop");
    ASSERT_EQ(stored.Entries().size(), 1u);
    EXPECT_EQ(stored.Entries()[0].drone, "Racing Drone");
    EXPECT_NEAR(stored.Entries()[0].lapSeconds, *course().LastLap(), 0.001);
}

TEST_F(RacingScreens, TheRacingWordsAreTheDevicesLanguage) {
    StartRace(SystemLanguage::Russian);
    EXPECT_EQ(Label("Gate Counter").GetText(), "Ворота 1/8");
    PassGate(0);
    EXPECT_EQ(Label("RaceTime").GetText().rfind("Круг 1", 0), 0u) << Label("RaceTime").GetText();
}

TEST(NextGateArrowDirection, PointsWhereTheGateLiesOnlyWhenItIsOutOfThePicture) {
    App app;
    app.RegisterScene("eye", [](Scene& s) { s.CreateObject("Eye").AddComponent<Camera>().fieldOfView = 60.0f; });
    app.LoadScene("eye");
    const Camera& camera = *app.GetActiveScene()->FindComponent<Camera>();
    struct Case {
        Vector3 target;
        bool off;
        Vector2 direction;
    };
    // The camera stands at the origin looking along +z. The target {5, 2, 10} has slopes of 0.5
    // and 0.2, inside the 0.58 of half the 60 degree view, while 40/10 and 30/10 lie far outside
    // it. The last two cases keep a purely sideways answer whatever the height.
    const Case cases[] = {
        {{0, 0, 10}, false, {}},        // straight ahead
        {{5, 2, 10}, false, {}},        // ahead, inside the frame
        {{40, 0, 10}, true, {1, 0}},    // far to the right
        {{0, -30, 10}, true, {0, -1}},  // below
        {{-3, 0, -10}, true, {-1, 0}},  // behind, a little to the left: turn left
        {{3, 20, -10}, true, {1, 0}},   // behind and high: still a turn, to the right
    };
    for (const Case& c : cases) {
        Vector2 d;
        EXPECT_EQ(NextGateArrow::OffScreenDirection(camera, {1280, 720}, c.target, d), c.off)
            << c.target.x << " " << c.target.y;
        // For a target in the picture the direction carries no meaning, so it is not compared.
        if (!c.off) continue;
        EXPECT_NEAR(d.x, c.direction.x, 0.05f) << c.target.x << " " << c.target.y;
        EXPECT_NEAR(d.y, c.direction.y, 0.05f) << c.target.x << " " << c.target.y;
    }
}

TEST_F(RacingScreens, TheArrowShowsTheWayToTheLitGateOnceItLeavesThePicture) {
    StartRace();
    GameObject& arrow = *scene().Find("Gate Arrow Picture");
    const Vector3 gate = GatePosition(0);
    PlaceDrone(gate + Vector3{0, 0, -12});  // facing it
    Frames(2);
    EXPECT_FALSE(arrow.IsActiveInHierarchy());
    PlaceDrone(gate + Vector3{0, 0, -12}, 90.0f);  // turned right: the gate is on the left
    Frames(2);
    ASSERT_TRUE(arrow.IsActiveInHierarchy());
    EXPECT_LT(arrow.GetTransform().GetPosition().x, 400.0f);  // beside the instruments
    // 180 degrees is left, so the unrotated picture points right.
    EXPECT_NEAR(arrow.GetTransform().GetRotation().EulerAngles().z, 180.0f, 1.0f);
    courses().StopRace();
    Frames(2);
    EXPECT_FALSE(arrow.IsActiveInHierarchy());
}

// Wherever the lit gate lies, the arrow keeps off the buttons and the instruments at the sides.
TEST_F(RacingScreens, TheArrowIsNeverDrawnOverAButtonOrAnInstrument) {
    StartRace();
    GameObject& arrow = *scene().Find("Gate Arrow Picture");
    const Vector3 gate = GatePosition(0);
    std::vector<const GameObject*> others;
    for (const char* name :
         {"Camera Button", "Control Button", "Settings Button", "Tracks", "CancelRace", "JoinTheBattle", "Help Button",
          "Regions Button", "Menu Button", "Instruments", "Attitude"})
        others.push_back(scene().Find(name));
    struct Case {
        float yaw, below;  // the drone's heading, and how far below the gate it is
    };
    int shown = 0;
    for (const Case c : {Case{90, 0}, Case{-90, 0}, Case{60, 8}, Case{-60, 8}, Case{-45, 14}, Case{45, 14},
                         Case{180, 0}, Case{-30, 20}}) {
        // Lowering the drone puts the gate high in view: 20 m below and 12 m short of it means
        // looking up about 59 degrees, which sends the arrow towards other edges than a plain turn
        // does.
        PlaceDrone(gate + Vector3{0, -c.below, -12}, c.yaw);
        Frames(2);
        // Some headings may leave the gate in the picture, with no arrow to test.
        if (!arrow.IsActiveInHierarchy()) continue;
        ++shown;
        const Rect a = arrow.GetComponent<RectTransform>()->GetScreenRect();
        for (const GameObject* o : others) {
            if (!o->IsActiveInHierarchy()) continue;
            const Rect r = o->GetComponent<RectTransform>()->GetScreenRect();
            // Two rectangles overlap only if they do so on both axes. The comparisons are strict,
            // so an arrow that just touches a button's edge passes.
            EXPECT_FALSE(a.x < r.x + r.width && r.x < a.x + a.width && a.y < r.y + r.height && r.y < a.y + a.height)
                << o->GetName() << " under the arrow, heading " << c.yaw << ", " << c.below << " m below";
        }
    }
    // Without this the test would pass even if the arrow never appeared.
    EXPECT_GE(shown, 3);
}

TEST_F(RacingScreens, TheBestLapFliesAgainAsASeeThroughDroneWhileALapRuns) {
    // A 20 s lap is far longer than the few frames flown here, so the ghost is still under way
    // when it is looked at.
    StoreGhost(20.0, 2.0, {0, 8, 0});
    StartRace();
    LapGhost& ghost = *scene().FindComponent<LapGhost>();
    Frames(1);
    // Before the first gate no lap runs, so the model may be either not yet made or hidden; both
    // are accepted.
    EXPECT_TRUE(!ghost.Model() || !ghost.Model()->IsActiveInHierarchy());
    PassGate(0);
    ASSERT_NE(ghost.Model(), nullptr);
    EXPECT_TRUE(ghost.Model()->IsActiveInHierarchy());
    // Where the best lap was at this moment of the lap, as large as the player's drone.
    const auto pose = course().GhostPose();
    ASSERT_TRUE(pose);
    EXPECT_LT(Vector3::Distance(ghost.Model()->GetTransform().GetPosition(), pose->position), 0.01f);
    EXPECT_NEAR(ghost.Model()->GetTransform().GetLossyScale().x, drone().GetTransform().GetLossyScale().x, 1e-5f);
    auto looks = ghost.Model()->GetComponentsInChildren<MeshRenderer>();
    EXPECT_GE(looks.size(), 5u);  // the frame and four propellers
    for (const MeshRenderer* look : looks) {
        EXPECT_EQ(look->materials.front().shading, Material::Shading::Translucent);
        EXPECT_LT(look->materials.front().color.a, 0.6f);
    }
    courses().StopRace();
    Frames(1);
    EXPECT_FALSE(ghost.Model()->IsActiveInHierarchy());
}

TEST_F(RacingScreens, TheCourseDialogListsTheTenBestLapsOfEachCourseAndClosesByItsButton) {
    Start();
    Frames(1);
    RaceCourseLeaderboard laps;
    // Twelve laps of 40 to 51 s, two more than the dialog lists. Only the fastest has another
    // drone, which shows that the first row keeps its own date and drone.
    for (int i = 0; i < 12; ++i)
        laps.Add({40.0 + i, "2026-12-" + std::to_string(10 + i), i == 0 ? "Acro Drone" : "Racing Drone"});
    prefs().SetString(RaceCourse::LeaderboardKey("Field", "Meadow Loop"), laps.Serialize());
    app.LoadScene("Field");
    Frames(2);
    scene().Find("Tracks")->GetComponent<Button>()->Press();
    Frames(1);
    ASSERT_TRUE(scene().Find("ChooseTracks")->IsActiveInHierarchy());
    const CourseLeaderboards::Board& board = scene().FindComponent<CourseLeaderboards>()->boards.at(0);
    EXPECT_EQ(board.course, "Meadow Loop");
    const std::string times = board.times->GetText();
    // Ten rows are joined by nine line breaks, with none after the last.
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 9);
    EXPECT_EQ(times.substr(0, 7), "0:40.00");
    EXPECT_EQ(board.flown->GetText().substr(0, board.flown->GetText().find('\n')), "2026-12-10  Acro Drone");
    EXPECT_EQ(board.places->GetText().substr(board.places->GetText().rfind('\n') + 1), "10.");
    EXPECT_FALSE(board.empty->GetGameObject().IsActiveInHierarchy());

    scene().Find("Close Courses")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_FALSE(scene().Find("ChooseTracks")->IsActiveInHierarchy());
    // A profile without laps there says so.
    prefs().SetString(RaceCourse::LeaderboardKey("Field", "Meadow Loop"), "");
    // The scene is not loaded again here, so the emptied leaderboard has to be picked up when the
    // dialog opens. `board` still refers to the same labels for that reason.
    scene().Find("Tracks")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_TRUE(board.empty->GetGameObject().IsActiveInHierarchy());
    EXPECT_EQ(board.times->GetText(), "");
}
