#include <gtest/gtest.h>

#include <string>

#include "CopyFixture.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/FollowUI.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd::testing {
namespace {

using Team = DroneNetwork::Team;

class Displays : public CopyFixture {
protected:
    FloatingPlayerUI& DisplayOf(GameObject& copy) { return *Network(copy).floatingPlayerUI; }
    FollowUI& follow() { return *flow().FollowScreen->GetComponent<FollowUI>(); }
    static bool Viewing(GameObject& drone) {
        return drone.GetTransform().Find("FixRotation/FPV")->GetGameObject().IsActiveSelf();
    }
};

// The display keeps its size on screen from its focus distance out, and is never smaller than
// its least size close by.
TEST_F(Displays, TheFloatingDisplayGrowsWithDistanceFromItsLeastSize) {
    GameObject& copy = Copy({-30, 5, -150});
    FloatingPlayerUI& display = DisplayOf(copy);
    display.GetGameObject().SetActive(true);
    display.focusDistance = 10.0f;
    display.minSize = 0.5f;
    const struct { float distance, scale; } cases[] = {{40.0f, 4.0f}, {10.0f, 1.0f}, {2.0f, 0.5f}};
    GameObject& eye = scene().CreateObject("Eye");
    for (const auto& c : cases) {
        eye.GetTransform().SetPosition(display.GetTransform().GetPosition() + Vector3{0.0f, 0.0f, -c.distance});
        display.ResizeCanvas(eye.GetTransform());
        EXPECT_NEAR(display.GetTransform().GetLocalScale().x, c.scale, 1e-4f) << c.distance;
    }
    // Turned so that its face looks back at the camera: its forward points away from it.
    display.FaceTowardsCamera(eye.AddComponent<Camera>());
    EXPECT_GT(Vector3::Dot(display.GetTransform().GetForward(),
                           display.GetTransform().GetPosition() - eye.GetTransform().GetPosition()),
              0.0f);
}

TEST_F(Displays, TheBarShowsHealthAndTheMarkerOnlyWhileFiredAt) {
    GameObject& copy = Copy({-30, 5, -150});
    FloatingPlayerUI& display = DisplayOf(copy);
    display.GetGameObject().SetActive(true);
    Network(copy).health = 50.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(display.HealthBar->GetTransform().GetLocalScale().x, 0.5f);
    EXPECT_FALSE(display.Aim->IsActiveSelf());
    display.isBeingFocusedOn = true;
    Frames(1);
    EXPECT_TRUE(display.Aim->IsActiveSelf());
    EXPECT_FALSE(display.isBeingFocusedOn);
    Frames(1);
    EXPECT_FALSE(display.Aim->IsActiveSelf()) << "down on the first frame without a shot";
}

// The copy's team colour, as its team is set, reaches all of its display: the bar, the name and
// the marker, which start white.
TEST_F(Displays, TheDisplayTakesTheCopysTeamColour) {
    GameObject& copy = Copy({-30, 5, -150});
    FloatingPlayerUI& display = DisplayOf(copy);
    const struct {
        Team own;
        Color shown;
    } cases[] = {{Team::B, {1, 0, 0, 1}}, {Team::A, {0, 0, 1, 1}}};
    for (const auto& c : cases) {
        // Out of a room the copy's place is the first: team A.
        counter().SetMainPlayerTeam(c.own);
        Network(copy).SetTeam();
        ASSERT_EQ(Network(copy).team, Team::A);
        EXPECT_TRUE(display.GetGameObject().IsActiveSelf());
        EXPECT_EQ(display.HealthBar->GetComponent<Image>()->color, c.shown);
        EXPECT_EQ(display.Nickname->color, c.shown);
        EXPECT_EQ(display.Aim->GetComponent<Image>()->color, c.shown);
    }
}

// After the own drone's death the view goes from living drone to living drone and wraps both
// ways; hidden, it leaves no copy's camera or sound on.
TEST_F(Displays, TheSpectatorStepsThroughTheLivingDronesAndWraps) {
    GameObject* copies[3] = {&Copy({-30, 5, -150}, Team::A), &Copy({-26, 5, -150}, Team::B),
                             &Copy({-22, 5, -150}, Team::B)};
    own().health = 0.0f;
    counter().UpdateTeams();
    ASSERT_EQ(counter().ActiveTeamBoth.size(), 3u);
    flow().FollowScreen->SetActive(true);
    Frames(1);
    const struct { int change, index; } steps[] = {{0, 0}, {1, 1}, {1, 2}, {1, 0}, {-1, 2}, {-1, 1}};
    for (const auto& s : steps) {
        follow().ChangeFollower(s.change);
        Frames(1);
        EXPECT_EQ(follow().FollowedIndex(), s.index);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Viewing(*copies[i]), i == s.index) << s.change << " to " << s.index << ": copy " << i;
    }
    // The followed copy dies: the view moves to whichever drone now holds its place.
    Network(*copies[1]).health = 0.0f;
    counter().UpdateTeams();
    Frames(1);
    EXPECT_EQ(follow().FollowedIndex(), 1);
    EXPECT_TRUE(Viewing(*copies[2]));
    flow().FollowScreen->SetActive(false);
    for (GameObject* c : copies) EXPECT_FALSE(Viewing(*c));
}

TEST_F(Displays, TheOwnHealthBarFillsWithTheOwnDronesHealth) {
    GameObject* bar = scene().Find("HealthUI");
    ASSERT_TRUE(bar);
    flow().BattleUI->SetActive(true);
    own().health = 35.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(bar->GetComponent<Image>()->fillAmount, 0.35f);
}

}  // namespace
}  // namespace qd::testing
