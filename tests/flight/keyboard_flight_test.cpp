#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "flight/DroneChoice.h"
#include "flight/DroneMovementAcro.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

// The acro drone on Field, flown with nothing but the keys and the settings a new player has.
class AcroKeys : public GameFixture {
protected:
    void SetUp() override {
        Start();
        Frames(1);
        DroneChoice::Store(prefs(), "Acro");
        app.LoadScene("Field");
        Frames(2);
        ASSERT_NE(drone().GetComponent<DroneMovementAcro>(), nullptr);
    }
    void Tap(std::string_view key, float seconds = 0.1f) {
        input->SetKey(key, true);
        Seconds(seconds);
        input->SetKey(key, false);
    }
    Rigidbody& acroBody() { return *drone().GetComponent<Rigidbody>(); }
    float Height() { return drone().GetTransform().GetPosition().y - pad_; }
    // A newcomer's way of holding a height: a tap of W while sinking or low, of S while rising or
    // high, a glance at the drone in between.
    void HoverFor(float seconds, float& lowest, float& highest) {
        for (float t = 0.0f; t < seconds; t += 0.8f) {
            const float vy = acroBody().GetVelocity().y, h = Height();
            if (vy < -0.5f || (h < 2.0f && vy < 0.2f)) {
                Tap("w");
            } else if (vy > 0.5f || (h > 7.0f && vy > -0.2f)) {
                Tap("s");
            } else {
                Seconds(0.1f);
            }
            Seconds(0.7f);
            lowest = std::min(lowest, Height());
            highest = std::max(highest, Height());
        }
    }

    float pad_ = 0.0f;
};

}  // namespace

TEST_F(AcroKeys, ANewcomerHoversTheAcroDroneWithTheKeysAndATapTurnsItALittle) {
    pad_ = drone().GetTransform().GetPosition().y;
    float lowest = 1e9f, highest = -1e9f;
    // A minute's try: the first half finds the hover, the second holds it.
    HoverFor(30.0f, lowest, highest);
    ASSERT_TRUE(drone().GetComponent<DroneMovementAcro>()->IsEnabled()) << "crashed while finding the hover";
    lowest = 1e9f, highest = -1e9f;
    HoverFor(30.0f, lowest, highest);
    EXPECT_TRUE(drone().GetComponent<DroneMovementAcro>()->IsEnabled());
    EXPECT_GT(lowest, 0.5f);
    EXPECT_LT(highest, 12.0f);

    // A short tap of the pitch key at the hover: the drone leans a little, not over.
    const float before = Numeric::DeltaAngle(0.0f, drone().GetTransform().GetEulerAngles().x);
    Tap("up");
    Seconds(0.5f);
    const float after = Numeric::DeltaAngle(0.0f, drone().GetTransform().GetEulerAngles().x);
    EXPECT_LT(std::fabs(after - before), 20.0f);
    EXPECT_GT(std::fabs(after - before), 1.0f);
}

// The acro drone's throttle bars stand where the keys card stands: the card shows above them.
TEST_F(AcroKeys, TheKeysCardShowsAboveTheThrottleBars) {
    Frames(2);
    const GameObject& card = *scene().Find("Keyboard Hint");
    const GameObject& bars = *scene().Find("Throttle Bars");
    ASSERT_TRUE(bars.IsActiveInHierarchy());
    ASSERT_TRUE(card.IsActiveInHierarchy());
    EXPECT_TRUE(scene().Find("Keyboard Hint Title")->IsActiveInHierarchy());
    const Rect c = card.GetComponent<RectTransform>()->GetScreenRect();
    const Rect b = bars.GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_GE(c.y, b.y + b.height);
    EXPECT_LE(c.y + c.height, static_cast<float>(app.GetDevice().ScreenHeight()));
    // Back on the racing drone, the card is back in its place at the foot of the screen.
    DroneChoice::Store(prefs(), "Racing");
    app.LoadScene("Field");
    Frames(2);
    ASSERT_FALSE(scene().Find("Throttle Bars")->IsActiveInHierarchy());
    EXPECT_LT(scene().Find("Keyboard Hint")->GetComponent<RectTransform>()->GetScreenRect().y, b.y + b.height);
}
