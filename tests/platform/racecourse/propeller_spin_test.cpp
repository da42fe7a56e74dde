#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/services/PropellerSpin.h"

using namespace qd;

namespace {

class SpinScene : public testing::Test {
protected:
    void SetUp() override {
        app.RegisterScene("drone", [this](Scene& s) {
            GameObject& drone = s.CreateObject("Racing Drone");
            // A tilted, scaled drone: the propellers still turn about their own up axes.
            drone.GetTransform().SetEulerAngles({20.0f, 30.0f, 0.0f});
            drone.GetTransform().SetLocalScale(Vector3::One() * 0.12f);
            spin = &drone.AddComponent<PropellerSpin>();
            for (int i = 0; i < 4; ++i) {
                GameObject& p = s.CreateObject("Propeller " + std::to_string(i), &drone.GetTransform());
                p.GetTransform().SetLocalPosition({i < 2 ? -1.0f : 1.0f, 0.2f, i % 3 == 0 ? 1.0f : -1.0f});
                spin->propellers.emplace_back(&p);
                propellers.push_back(&p.GetTransform());
            }
            spin->throttle = [this] { return throttle; };
        });
        ASSERT_TRUE(app.LoadScene("drone"));
    }

    // Degrees each propeller has turned about its own up axis since the start.
    std::vector<float> Angles() const {
        std::vector<float> out;
        for (Transform* t : propellers) {
            const Quaternion q = t->GetLocalRotation();
            // A turn about y alone: q = (0, sin(a/2), 0, cos(a/2)).
            EXPECT_NEAR(q.x, 0.0f, 1e-5f);
            EXPECT_NEAR(q.z, 0.0f, 1e-5f);
            out.push_back(Numeric::Repeat(2.0f * std::atan2(q.y, q.w) * Numeric::Rad2Deg, 360.0f));
        }
        return out;
    }

    App app;
    PropellerSpin* spin = nullptr;
    std::vector<Transform*> propellers;
    float throttle = 0.5f;
};

}  // namespace

TEST_F(SpinScene, TurnsWithTheThrottleInAlternateDirections) {
    // 0.5 throttle: 1500 + (12000 − 1500) / 2 = 6750 rpm, 112.5 turns a second; a frame of
    // 1/450 s turns each propeller by 90°.
    app.RunFrame(1.0f / 450.0f);
    const std::vector<float> a = Angles();
    EXPECT_NEAR(a[0], 90.0f, 0.05f);
    EXPECT_NEAR(a[1], 270.0f, 0.05f);
    EXPECT_NEAR(a[2], 90.0f, 0.05f);
    EXPECT_NEAR(a[3], 270.0f, 0.05f);

    throttle = 1.0f;  // 12000 rpm: 200 turns a second; 1/1600 s turns by 45°
    app.RunFrame(1.0f / 1600.0f);
    EXPECT_NEAR(Angles()[0], 135.0f, 0.05f);

    throttle = 3.0f;  // beyond full throttle the speed stays capped
    app.RunFrame(1.0f / 1600.0f);
    EXPECT_NEAR(Angles()[0], 180.0f, 0.05f);

    spin->directions = {-1.0f, -1.0f, 1.0f, 1.0f};
    app.RunFrame(1.0f / 1600.0f);
    EXPECT_NEAR(Angles()[0], 135.0f, 0.05f);
    EXPECT_NEAR(Angles()[2], 225.0f, 0.05f);
}

TEST_F(SpinScene, IdlesWithoutThrottleAndHoldsStillWhileDisabled) {
    spin->throttle = nullptr;  // 1500 rpm, 25 turns a second: 1/100 s is a quarter turn
    app.RunFrame(0.01f);
    EXPECT_NEAR(Angles()[0], 90.0f, 0.05f);

    spin->SetEnabled(false);
    for (int i = 0; i < 10; ++i) app.RunFrame(0.013f);
    EXPECT_NEAR(Angles()[0], 90.0f, 0.05f);
    EXPECT_NEAR(Angles()[1], 270.0f, 0.05f);

    spin->SetEnabled(true);
    app.RunFrame(0.01f);
    EXPECT_NEAR(Angles()[0], 180.0f, 0.05f);
}

TEST_F(SpinScene, StandsStillWithTheMotorsStoppedAndShowsItsBlurOnlyWhileTurning) {
    GameObject& blur = app.GetActiveScene()->CreateObject("Blur");
    spin->blurs.emplace_back(blur);
    bool running = false;
    spin->running = [&running] { return running; };
    spin->throttle = nullptr;
    for (int i = 0; i < 5; ++i) app.RunFrame(0.01f);
    EXPECT_NEAR(Angles()[0], 0.0f, 0.05f);
    EXPECT_FALSE(blur.IsActiveSelf());

    running = true;
    app.RunFrame(0.01f);
    EXPECT_NEAR(Angles()[0], 90.0f, 0.05f);
    EXPECT_TRUE(blur.IsActiveSelf());

    // A crash switches the spin off: the blades stop and their blur goes with them.
    spin->SetEnabled(false);
    app.RunFrame(0.01f);
    EXPECT_FALSE(blur.IsActiveSelf());
    EXPECT_NEAR(Angles()[0], 90.0f, 0.05f);
}
