#pragma once

#include <functional>

#include "platform/core/Ref.h"

namespace qd {

class GameObject;
class SettingsController;
class UiBuilder;

struct CalibrationPageRefs {
    GameObject* page = nullptr;
    // The stick test: the knobs move from their rest towards the anchors.
    GameObject* knobLeft = nullptr;
    GameObject* knobRight = nullptr;
    GameObject* anchorLeft = nullptr;
    GameObject* anchorRight = nullptr;
    // Shows the page and starts the stick test; hides it and ends the test.
    std::function<void()> open;
    std::function<void()> close;
};

// Gamepad calibration: centre the sticks, then move one and name its command; two knobs show
// what the drone will receive. Hidden at first; closing it ends the stick test.
CalibrationPageRefs BuildCalibrationPage(UiBuilder& ui, GameObject& canvas, Ref<SettingsController> settings);

}  // namespace qd
