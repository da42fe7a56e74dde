/*
 * Builds the gamepad calibration page, hidden at first: a button for the sticks' centre, four to
 * assign axes, and two test areas with knobs. Presses go to SettingsController with a goal name.
 * The returned open and close actions keep the page's visibility and the joystick test mode in
 * step, so the page should be shown and hidden through them rather than directly.
 */
#include "content/screens/CalibrationPageBuilder.h"

#include <string>

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "settings/SettingsController.h"

namespace qd {

CalibrationPageRefs BuildCalibrationPage(UiBuilder& ui, GameObject& canvas, Ref<SettingsController> settings) {
    CalibrationPageRefs out;
    GameObject& calibration = ui.Element("Calibration Page", canvas, {0.02f, 0.5f}, {0.98f, 0.5f}, {0, 0}, {0, 560});
    ui.Panel(calibration, kPanel);
    ui.Translated(ui.Element("Centre Help", calibration, {0, 1}, {1, 1}, {0, -16}, {-40, 40}, {0.5f, 1}),
                  Str::CalibrateCentreHelp, 22);
    // `column` places a button in a quarter of the page's width (the middle for -1).
    auto goalButton = [&](const char* name, Str caption, std::string goal, int column, float top) {
        // Leaves 0.01 free on each side of a quarter: column 0 spans 0.01 to 0.24 and column 1
        // spans 0.26 to 0.49, while -1 gives 0.35 to 0.65.
        const float from = column < 0 ? 0.35f : 0.25f * static_cast<float>(column) + 0.01f;
        const float to = column < 0 ? 0.65f : 0.25f * static_cast<float>(column + 1) - 0.01f;
        GameObject& b = ui.Element(name, calibration, {from, 1}, {to, 1}, {0, top}, {0, 50}, {0.5f, 1});
        // Goal and Ref are captured by value, as the press comes after this call has returned;
        // once the controller is gone, a press does nothing.
        ui.ButtonWith(b, [settings, goal] {
            if (settings) settings->GetActiveJoystickAxis(goal);
        });
        ui.Caption(b, caption, 20);
    };
    goalButton("Centered Button", Str::Centered, "Centered", -1, -64);
    ui.Translated(ui.Element("Move Help", calibration, {0, 1}, {1, 1}, {0, -124}, {-40, 40}, {0.5f, 1}),
                  Str::CalibrateMoveHelp, 20);
    goalButton("Assign Throttle", Str::Throttle, "Vertical_Left", 0, -172);
    goalButton("Assign Yaw", Str::Yaw, "Horizontal_Left", 1, -172);
    goalButton("Assign Pitch", Str::Pitch, "Vertical_Right", 2, -172);
    goalButton("Assign Roll", Str::Roll, "Horizontal_Right", 3, -172);
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const float x = left ? 0.27f : 0.73f;
        GameObject& area =
            ui.Element(left ? "Test Area Left" : "Test Area Right", calibration, {x, 0}, {x, 0}, {0, 150}, {200, 200});
        ui.Panel(area, {1, 1, 1, 0.08f}).raycastTarget = false;
        // Rests in the middle of the 200 wide area. The marker made next sits 75 to the right,
        // where a 50 wide knob just touches the edge.
        GameObject& knob =
            ui.Element(left ? "Test Knob Left" : "Test Knob Right", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
        ui.Panel(knob, {1, 1, 1, 0.6f}).raycastTarget = false;
        // The knobs' travel: from the left knob's rest to this marker.
        GameObject& anchor =
            ui.Element(left ? "Test Anchor Left" : "Test Anchor Right", area, {1, 0.5f}, {1, 0.5f}, {-25, 0}, {2, 2});
        (left ? out.knobLeft : out.knobRight) = &knob;
        (left ? out.anchorLeft : out.anchorRight) = &anchor;
    }
    const Ref<GameObject> page(calibration);
    // Serves both the page's close button and the caller, so either way out ends the test mode.
    out.close = [page, settings] {
        if (settings) settings->isTestingJoysticks(false);
        if (page) page->SetActive(false);
    };
    ui.CloseButton("Close Calibration", calibration, out.close);
    calibration.SetActive(false);
    out.page = &calibration;
    out.open = [page, settings] {
        if (page) page->SetActive(true);
        if (settings) settings->isTestingJoysticks(true);
    };
    return out;
}

}  // namespace qd
