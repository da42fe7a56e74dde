#include <gtest/gtest.h>

#include <memory>

#include "flight/DroneChoice.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayShelf.h"
#include "support/GameFixture.h"

namespace qd::testing {
namespace {

class ReplayDrone : public GameFixture {};

// An acro flight is watched on the acro drone, whatever the profile flies now, and the profile's
// own choice stays as it was.
TEST_F(ReplayDrone, AFlightIsWatchedOnTheDroneItWasFlownOn) {
    DroneChoice::Store(app, DroneChoice::Racing);
    auto replay = std::make_shared<Replay>();
    replay->map = "Field";
    replay->drone = "Acro";
    replay->frames.push_back({16667, {}, ReplayFrame::kDrone, 0.0f, ReplayPose::Of({0, 5, 0}, {})});
    replay->lengthUs = 16667;
    ReplayShelf::Of(app).playing = replay;
    Start("Field");
    Frames(2);
    ASSERT_TRUE(scene().FindComponent<ReplayPlayer>());
    EXPECT_EQ(drone().GetName(), DroneChoice::AcroTemplate);
    EXPECT_EQ(DroneChoice::Stored(app).choice, DroneChoice::Racing);
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), {0, 5, 0}), 1e-3f);
}

}  // namespace
}  // namespace qd::testing
