#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controls/ScriptedFingers.h"
#include "platform/math/Numeric.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

// A pilot that flies through touch sticks only: it looks at the drone's state and decides where
// its two thumbs go.
class Pilot {
public:
    struct Goal {
        Vector3 target;
        float speed;  // wanted ground speed, m/s
    };

    Vector4 Sticks(const Transform& drone, Vector3 velocity, const Goal& goal) const {
        const Vector3 to = goal.target - drone.GetPosition();
        const Vector3 flat{to.x, 0.0f, to.z};
        const Vector3 heading = drone.GetForward();
        const float headingError = Numeric::DeltaAngle(std::atan2(heading.x, heading.z) * Numeric::Rad2Deg,
                                                       std::atan2(flat.x, flat.z) * Numeric::Rad2Deg);
        const float yaw = Numeric::Clamp(headingError / 25.0f, -1.0f, 1.0f);
        const Vector3 forwardFlat = Vector3{heading.x, 0.0f, heading.z}.Normalized();
        const float forwardSpeed = Vector3::Dot(velocity, forwardFlat);
        const float aligned = std::fabs(headingError) < 25.0f ? 1.0f : 0.0f;
        const float pitch = Numeric::Clamp((goal.speed * aligned - forwardSpeed) * 0.25f, -0.6f, 0.8f);
        const Vector3 right = Vector3::Cross(Vector3::Up(), forwardFlat);
        const float roll = Numeric::Clamp(-Vector3::Dot(velocity, right) * 0.3f, -0.5f, 0.5f);
        const float throttle = Numeric::Clamp(to.y * 0.6f - velocity.y * 0.5f, -1.0f, 1.0f);
        return {pitch, roll, throttle, yaw};
    }
};

// The course's gates in flying order: its children that carry a RaceGate.
std::vector<const RaceGate*> Gates(const RaceCourse& course) {
    std::vector<const RaceGate*> gates;
    for (Transform* child : course.GetTransform().Children())
        if (auto* gate = child->GetGameObject().GetComponent<RaceGate>()) gates.push_back(gate);
    return gates;
}

class FullFlight : public GameFixture {
protected:
    void Fly(const Pilot::Goal& goal) {
        fingers.Hold(scene(), pilot.Sticks(drone().GetTransform(), body().GetVelocity(), goal));
        app.RunFrame(kFrame);
        maxSpeed = std::max(maxSpeed, dc().velocity);
    }

    ScriptedFingers fingers;
    Pilot pilot;
    float maxSpeed = 0.0f;
};

}  // namespace

TEST_F(FullFlight, TakeOffHoverFlyTheCourseCrashAndRespawn) {
    Start();
    Frames(1);
    // A linear response curve keeps the pilot's arithmetic simple; the rest is the Beginner set.
    prefs().SetFloat(K::SliderCurveKey1, 1.0f);
    prefs().SetFloat(K::SliderCurveKey2, 1.0f);
    game().ReturnToDrones();
    Frames(1);
    ASSERT_TRUE(game().permissionToFly);
    const Vector3 pad = drone().GetTransform().GetPosition();

    // Take off and hover three metres up.
    for (int i = 0; i < 300; ++i) Fly({pad + Vector3{0, 3, 0}, 0.0f});
    EXPECT_NEAR(drone().GetTransform().GetPosition().y, pad.y + 3.0f, 0.5f);
    EXPECT_LT(body().GetVelocity().Magnitude(), 0.6f);
    EXPECT_NE(TextOf(game().HeightText), "-");

    // Round the course: every gate in order, then the first again closes the lap.
    ASSERT_EQ(courses().ActiveTrack(), 0);
    RaceCourse& course = *courses().TracksArray[0]->GetComponent<RaceCourse>();
    const auto gates = Gates(course);
    ASSERT_GE(gates.size(), 6u);
    const int frames = 60 * 240;
    for (int i = 0; i < frames && course.LapCount() < 1; ++i) {
        const RaceGate* gate = gates.at(static_cast<std::size_t>(course.NextGate()));
        Fly({gate->GetTransform().GetPosition(), 9.0f});
        ASSERT_TRUE(dc().IsEnabled()) << "crashed on the way to gate " << course.NextGate() << " at "
                                      << drone().GetTransform().GetPosition().x << ","
                                      << drone().GetTransform().GetPosition().z;
    }
    EXPECT_EQ(course.LapCount(), 1);
    EXPECT_GT(course.BestLap().value_or(0.0), 5.0);
    EXPECT_NE(courses().RaceTime->GetComponent<Text>()->GetText().find("Best"), std::string::npos);
    // The lap is the profile's best on this course, kept with its ghost for the next start.
    const RaceCourseLeaderboard stored =
        RaceCourse::StoredLeaderboard(prefs(), "Field", course.GetGameObject().GetName());
    ASSERT_EQ(stored.Entries().size(), 1u);
    EXPECT_NEAR(stored.Entries()[0].lapSeconds, *course.BestLap(), 1e-3);
    EXPECT_EQ(stored.Entries()[0].drone, "Racing Drone");
    const auto ghost =
        RaceCourseGhost::Parse(prefs().GetString(RaceCourse::GhostKey("Field", course.GetGameObject().GetName())));
    ASSERT_TRUE(ghost.has_value());
    EXPECT_EQ(ghost->splits.size(), gates.size());

    // Climb high, cut the motors and fall: the ground ends the flight.
    const Vector3 here = drone().GetTransform().GetPosition();
    for (int i = 0; i < 60 * 30 && drone().GetTransform().GetPosition().y < here.y + 45.0f; ++i)
        Fly({here + Vector3{0, 60, 0}, 0.0f});
    for (int i = 0; i < 60 * 20 && dc().IsEnabled(); ++i) {
        fingers.Hold(scene(), {0, 0, -1, 0});
        app.RunFrame(kFrame);
    }
    EXPECT_FALSE(dc().IsEnabled());
    EXPECT_GT(maxSpeed, 15.0f);

    // Back on the pad three seconds later; the motors wait for a low throttle.
    for (int i = 0; i < 200; ++i) {
        fingers.Hold(scene(), {0, 0, 0.8f, 0});
        app.RunFrame(kFrame);
    }
    EXPECT_TRUE(dc().IsEnabled());
    EXPECT_LT(Vector3::Distance(drone().GetTransform().GetPosition(), pad), 0.3f);
    EXPECT_FALSE(game().permissionToFly);
    for (int i = 0; i < 2; ++i) {
        fingers.Hold(scene(), {0, 0, 0, 0});
        app.RunFrame(kFrame);
    }
    EXPECT_TRUE(game().permissionToFly);
    // The course restarted with the respawn.
    EXPECT_EQ(course.NextGate(), 0);
}
