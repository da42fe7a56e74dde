#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "flight/DroneChoice.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;

namespace {

class PilotCamera : public GameFixture {
protected:
    // The drone's cameras by name: "FPV" (the pilot's lens) and "BFPV" (behind it).
    Camera& Named(const char* name) {
        for (Camera* c : drone().GetComponentsInChildren<Camera>(true))
            if (c->GetGameObject().GetName() == name) return *c;
        ADD_FAILURE() << "no camera " << name;
        return *drone().GetComponentInChildren<Camera>(true);
    }
    Camera& Lens() { return Named("FPV"); }
    void OpenSettings() {
        scene().Find("Settings Button")->GetComponent<Button>()->onClick();
        Frames(1);
        EXPECT_FALSE(scene().Find("Camera Page")->IsActiveInHierarchy());
        scene().Find("Settings Tab Graphics")->GetComponent<Button>()->onClick();
        Frames(1);
        EXPECT_TRUE(scene().Find("Camera Page")->IsActiveInHierarchy());
    }
};

struct Stored {
    const char* name;
    std::function<void(Preferences&)> store;
    float flies;
};

class StoredFieldOfView : public PilotCamera, public ::testing::WithParamInterface<Stored> {};

// What the profile holds is what the lens sees, clamped as the slider clamps; a value that is no
// number flies as the lens always was.
TEST_P(StoredFieldOfView, ReachesThePilotsCameraOnEachDrone) {
    for (const std::string_view choice : {DroneChoice::Racing, DroneChoice::Acro}) {
        GetParam().store(prefs());
        DroneChoice::Store(prefs(), choice);
        Start();
        Frames(2);
        EXPECT_FLOAT_EQ(Lens().fieldOfView, GetParam().flies) << choice;
        EXPECT_FALSE(Lens().lens) << choice;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flight, StoredFieldOfView,
    ::testing::Values(
        Stored{"Absent", [](Preferences&) {}, 110.0f},
        Stored{"Inside", [](Preferences& p) { p.SetFloat(PrefKeys::SliderFieldOfView, 123.0f); }, 123.0f},
        Stored{"TooWide", [](Preferences& p) { p.SetFloat(PrefKeys::SliderFieldOfView, 170.0f); }, 130.0f},
        Stored{"TooNarrow", [](Preferences& p) { p.SetFloat(PrefKeys::SliderFieldOfView, 20.0f); }, 90.0f},
        Stored{"NotANumber",
               [](Preferences& p) { p.SetFloat(PrefKeys::SliderFieldOfView, std::numeric_limits<float>::quiet_NaN()); },
               110.0f},
        Stored{"Infinite",
               [](Preferences& p) { p.SetFloat(PrefKeys::SliderFieldOfView, std::numeric_limits<float>::infinity()); },
               110.0f}),
    [](const ::testing::TestParamInfo<Stored>& c) { return c.param.name; });

// The settings window's camera row changes the flying drone's lens at once, not at the next
// respawn, and keeps the change; the uptilt stays as the camera tilt setting has it.
TEST_F(PilotCamera, SettingsRowChangesTheFlyingLensAtOnce) {
    Start();
    Frames(2);
    const Quaternion tilt = Lens().GetTransform().GetLocalRotation();
    OpenSettings();
    auto& slider = *scene().Find("Field Of View Slider")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider.GetValue(), 110.0f);
    EXPECT_EQ(scene().Find("Field Of View Value")->GetComponent<Text>()->GetText(), "110\u00b0");
    slider.PlayerSet(126.0f);
    EXPECT_FLOAT_EQ(Lens().fieldOfView, 126.0f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(PrefKeys::SliderFieldOfView), 126.0f);
    EXPECT_EQ(scene().Find("Field Of View Value")->GetComponent<Text>()->GetText(), "126\u00b0");

    auto& lens = *scene().Find("Lens Toggle")->GetComponent<Toggle>();
    EXPECT_FALSE(lens.IsOn());
    lens.PlayerSet(true);
    EXPECT_TRUE(Lens().lens);
    EXPECT_EQ(prefs().GetInt(PrefKeys::ToggleLens), 1);
    // Only the pilot's lens bends; the camera behind the drone stays flat.
    EXPECT_FALSE(Named("BFPV").lens);
    Frames(2);
    EXPECT_FLOAT_EQ(Lens().GetTransform().GetLocalRotation().x, tilt.x);

    // Kept for the next start.
    Start();
    Frames(2);
    EXPECT_FLOAT_EQ(Lens().fieldOfView, 126.0f);
    EXPECT_TRUE(Lens().lens);
    OpenSettings();
    EXPECT_FLOAT_EQ(scene().Find("Field Of View Slider")->GetComponent<Slider>()->GetValue(), 126.0f);
    EXPECT_TRUE(scene().Find("Lens Toggle")->GetComponent<Toggle>()->IsOn());
    scene().Find("Lens Toggle")->GetComponent<Toggle>()->PlayerSet(false);
    EXPECT_FALSE(Lens().lens);
    EXPECT_EQ(prefs().GetInt(PrefKeys::ToggleLens), -1);
}

}  // namespace
