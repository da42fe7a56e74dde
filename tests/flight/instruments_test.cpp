/*
 * Checks the text, colours and turned pictures of the speed and tilt instruments against known
 * motion and attitude. Each test sets the body's velocity or the drone's rotation and calls the
 * instrument's LateUpdate directly, so no physics step alters the input before it is read.
 */
#include <gtest/gtest.h>

#include "flight/SpeedManager.h"
#include "flight/TiltManager.h"
#include "platform/math/Numeric.h"
#include "platform/ui/Image.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

class Instruments : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(2);
        speed = scene().FindComponent<SpeedManager>();
        tilt = scene().FindComponent<TiltManager>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(speed, nullptr);
        ASSERT_NE(tilt, nullptr);
    }
    SpeedManager* speed = nullptr;
    TiltManager* tilt = nullptr;
};

}  // namespace

TEST_F(Instruments, SpeedsInKilometresAnHourColouredByTheClimb) {
    struct Case {
        Vector3 velocity;
        const char *total, *vertical;
        bool rising;
    };
    // The total is the length of the velocity: (3, -4, 0) is 5 m/s, shown as 18.00, with -14.40
    // for the fall. A climb of exactly zero takes the negative colour.
    for (const Case c : {Case{{0, 0, 0}, "0.00", "0.00", false}, Case{{0, 1, 0}, "3.60", "3.60", true},
                         Case{{3, -4, 0}, "18.00", "-14.40", false}}) {
        body().SetVelocity(c.velocity);
        speed->LateUpdate();
        EXPECT_EQ(TextOf(speed->droneVelocity), c.total);
        EXPECT_EQ(TextOf(speed->droneYVelocity), c.vertical);
        EXPECT_EQ(speed->droneYVelocity->color, c.rising ? speed->positiveNumberColor : speed->negativeNumberColor);
    }
}

TEST_F(Instruments, ImperialUnitsShowMilesAnHour) {
    prefs().SetInt(PrefKeys::ToggleImperialUnits, 1);
    // 4.4704 m/s is 10 miles an hour; the total has no sign, the vertical figure keeps it.
    body().SetVelocity({0, -4.4704f, 0});
    speed->LateUpdate();
    EXPECT_EQ(TextOf(speed->droneVelocity), "10.00");
    EXPECT_EQ(TextOf(speed->droneYVelocity), "-10.00");
}

TEST_F(Instruments, TiltAsTheEngineReportsItAndTurnedPictures) {
    drone().GetTransform().SetEulerAngles({-10, 0, 20});
    tilt->LateUpdate();
    EXPECT_EQ(TextOf(tilt->frontTilt), "350");  // nose up 10
    EXPECT_EQ(TextOf(tilt->sideTilt), "20");
    // The front picture turns against its reading, the side picture with it.
    EXPECT_NEAR(Numeric::DeltaAngle(tilt->frontTilt_visual->GetTransform().GetEulerAngles().z, -350.0f), 0.0f, 0.01f);
    EXPECT_NEAR(Numeric::DeltaAngle(tilt->sideTilt_visual->GetTransform().GetEulerAngles().z, 20.0f), 0.0f, 0.01f);
    // Without a drone the labels keep their last text.
    scene().Destroy(drone());
    // Lets the removal take effect before the instrument looks for its drone again.
    Frames(1);
    const std::string last = TextOf(tilt->frontTilt);
    tilt->LateUpdate();
    EXPECT_EQ(TextOf(tilt->frontTilt), last);
}
