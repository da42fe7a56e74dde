/*
 * Holds the math types to fixed conventions with figures worked out by hand: which way each axis
 * turns, in what order Euler angles compose, how halves round and how curves behave at their ends.
 * Each test calls the math code directly and shares no state with the others. Rotations are judged
 * mostly by where they carry the unit axes or by the angles read back from them, in degrees,
 * through the two helpers below.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Curve.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"

using namespace qd;

namespace {

// The tolerance applies to each component, not to the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles are compared on the circle so that 359.9999 and 0 count as equal.
void ExpectSameAngles(Vector3 actual, Vector3 expected, float tolerance = 1e-2f) {
    // The checked value is only the difference, so the message adds the angle that was read.
    EXPECT_NEAR(Numeric::DeltaAngle(actual.x, expected.x), 0.0f, tolerance) << "x " << actual.x;
    EXPECT_NEAR(Numeric::DeltaAngle(actual.y, expected.y), 0.0f, tolerance) << "y " << actual.y;
    EXPECT_NEAR(Numeric::DeltaAngle(actual.z, expected.z), 0.0f, tolerance) << "z " << actual.z;
}

}  // namespace

TEST(Rotation, SingleAxisRotationsMoveTheAxesAsAPilotExpects) {
    struct Case {
        Vector3 euler;
        Vector3 forward, right, up;
    };
    // All three axes are listed because one alone can miss a turn: in the roll row forward stays
    // at (0, 0, 1), and only right and up show the direction.
    const Case cases[] = {
        // Yaw right: the nose swings to +x.
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        // Positive pitch: nose down.
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        // Positive roll: right side up.
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        // Without the trace, failures inside ExpectNear would point to the same lines for every
        // case.
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(q * Vector3::Forward(), c.forward);
        ExpectNear(q * Vector3::Right(), c.right);
        ExpectNear(q * Vector3::Up(), c.up);
    }
}

TEST(Rotation, EulerComposesRollThenPitchThenYaw) {
    const Quaternion composed = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so this rolls by 50, then pitches by 30, then
    // yaws by 40. Swapping factors gives another rotation.
    const Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                              Quaternion::AngleAxis(50, Vector3::Forward());
    EXPECT_NEAR(Quaternion::Angle(composed, manual), 0.0f, 1e-3f);
}

TEST(Rotation, EulerAnglesRoundTripAndWrapIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Pitches stay short of vertical here, so only the wrap changes the input: -15 comes back as
    // 345 and 720 as 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{-10, 0, 0}, {350, 0, 0}},  // nose up 10 reads 350
        {{10, 0, 0}, {10, 0, 0}},         {{0, -90, 0}, {0, 270, 0}},         {{0, 0, -30}, {0, 0, 330}},
        {{20, 135, -15}, {20, 135, 345}}, {{-45, 300, 170}, {315, 300, 170}}, {{89, 10, 0}, {89, 10, 0}},
        {{0, 720, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectSameAngles(e, c.out);
        // ExpectSameAngles would take 360 or a slightly negative angle for 0, so the range needs
        // its own checks.
        EXPECT_GE(e.x, 0.0f);
        EXPECT_LT(e.x, 360.0f);
        EXPECT_GE(e.y, 0.0f);
        EXPECT_LT(e.y, 360.0f);
        EXPECT_GE(e.z, 0.0f);
        EXPECT_LT(e.z, 360.0f);
    }
}

TEST(Rotation, PitchBeyondVerticalIsReadBackWithinNinetyDegrees) {
    // 100 degrees nose down equals 80 down seen from behind: yaw and roll flip by 180.
    const Vector3 e = Quaternion::Euler(100, 0, 0).EulerAngles();
    ExpectSameAngles(e, {80, 180, 180});
}

TEST(Rotation, LookRotationPointsZAlongForward) {
    const Quaternion q = Quaternion::LookRotation({1, 0, 0}, Vector3::Up());
    ExpectNear(q * Vector3::Forward(), {1, 0, 0});
    ExpectNear(q * Vector3::Right(), {0, 0, -1});  // cross(up, forward)
    ExpectSameAngles(q.EulerAngles(), {0, 90, 0});

    // The direction is not of unit length. It drops as much as it advances, which is a pitch of
    // 45, and positive means nose down.
    const Quaternion down = Quaternion::LookRotation({0, -1, 1}, Vector3::Up());
    ExpectSameAngles(down.EulerAngles(), {45, 0, 0});
    // Up hint along forward still gives a valid rotation.
    const Quaternion straightUp = Quaternion::LookRotation({0, 1, 0}, Vector3::Up());
    // Only forward is checked, since an up hint parallel to it does not settle right and up.
    ExpectNear(straightUp * Vector3::Forward(), {0, 1, 0});
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
}

TEST(Rotation, AngleRotateTowardsAndInterpolation) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-3f);
    // The step is larger than the 90 degrees between them, so the result stops exactly at b.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b);
    ExpectSameAngles(Quaternion::Slerp(a, b, 0.5f).EulerAngles(), {0, 45, 0});
    // Nlerp and Slerp agree halfway by symmetry; at 0.25, for instance, they would differ
    // slightly.
    ExpectSameAngles(Quaternion::Nlerp(a, b, 0.5f).EulerAngles(), {0, 45, 0});
    // The short way round: q and -q are the same rotation.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::Angle(b, negB), 0.0f, 1e-3f);
    // Interpolating straight to negB would take the 270 degree way and read yaw 225 at the middle.
    ExpectSameAngles(Quaternion::Slerp(a, negB, 0.5f).EulerAngles(), {0, 45, 0});
}

TEST(Helpers, FiguresOfTheNumericHelpers) {
    EXPECT_EQ(Numeric::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Numeric::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Numeric::Clamp(0.5f, 2.0f, 1.0f), 2.0f);  // lower bound first
    EXPECT_EQ(Numeric::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    // The fraction is clamped to 1; extrapolating would give 8.
    EXPECT_EQ(Numeric::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(Numeric::SmoothStep(0.0f, 1.0f, 0.5f), 0.5f);
    // The third argument is a fraction, not a value between 10 and 20: 3 * 0.25^2 - 2 * 0.25^3 =
    // 0.15625, giving 11.5625.
    EXPECT_NEAR(Numeric::SmoothStep(10.0f, 20.0f, 0.25f), 10.0f + 10.0f * 0.15625f, 1e-5f);

    struct Rounding {
        float in;
        int out;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 2.4999 and 2.51 show
    // that other values go to the nearest.
    for (const Rounding r :
         {Rounding{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {2.4999f, 2}, {2.51f, 3}}) {
        EXPECT_EQ(Numeric::RoundToInt(r.in), r.out) << r.in;
    }

    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    // A zero vector has no direction; the angle is 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 1, 0}), 0.0f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
}

TEST(Helpers, SmoothDampApproachesWithoutOvershoot) {
    float v = 0.0f;
    // First step from rest, by hand: omega = 2 / 0.5 = 4, x = 0.08.
    const float x = 0.08f;
    // k approximates exp(-x), here about 0.9232, so the first step reaches about 0.0295.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float expected = 10.0f + (-10.0f + (4.0f * -10.0f) * 0.02f) * k;
    EXPECT_NEAR(Numeric::SmoothDamp(0.0f, 10.0f, v, 0.5f, 0.02f), expected, 1e-5f);

    float value = 0.0f;
    v = 0.0f;
    for (int i = 0; i < 500; ++i) {
        // v carries the velocity from one call to the next. 500 steps of 0.02 s cover 100
        // smoothing times.
        value = Numeric::SmoothDamp(value, 10.0f, v, 0.1f, 0.02f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // A zero smoothing time is raised to a tiny one instead of dividing by zero.
    v = 0.0f;
    EXPECT_NEAR(Numeric::SmoothDamp(0.0f, 5.0f, v, 0.0f, 0.02f), 5.0f, 1e-3f);
}

TEST(Curve, HermiteBetweenKeysAndEndsHeld) {
    struct Case {
        float k1, k2, t, expected;
    };
    // Two-key curves over 0..1 as the input curve uses them.
    const Case cases[] = {
        {1, 1, 0.5f, 0.5f},
        {-0.03f, 1.819535f, 0.25f, 0.0667f},
        {-0.03f, 1.819535f, 0.5f, 0.2688f},
        {-0.03f, 1.819535f, 0.75f, 0.5865f},
        {0.2f, 1.54f, 0.25f, 0.1122f},
        {0.2f, 1.54f, 0.5f, 0.3325f},
        {0.2f, 1.54f, 0.75f, 0.6366f},
        {0.2f, 1.54f, -1.0f, 0.0f},
        {0.2f, 1.54f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A key is time, value and two slopes, given equal here. For slopes -0.03 and 1.819535 at
        // 0.5: 0.5 + 0.125 * -0.03 - 0.125 * 1.819535 = 0.2688.
        const Curve curve({{0, 0, c.k1, c.k1}, {1, 1, c.k2, c.k2}});
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f) << c.k1 << " " << c.k2 << " at " << c.t;
    }
}

TEST(Curve, SlopesScaleWithTheSpanBetweenKeys) {
    // A straight line through (0,0) and (2,4) with slope 2 at both ends.
    const Curve line({{0, 0, 2, 2}, {2, 4, 2, 2}});
    // Slopes are per unit of time, so they are multiplied by the span of 2. Unscaled, this point
    // would read 0.8125 instead of 1.
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, 1e-5f);
    const Curve three({{0, 0, 0, 0}, {2, 1, 0, 0}, {1, 5, 0, 0}});  // unsorted input
    // Time 1 falls on the key given last, so 5 is read only if the keys are ordered by time.
    EXPECT_NEAR(three.Evaluate(1.0f), 5.0f, 1e-5f);
    EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f);
}
