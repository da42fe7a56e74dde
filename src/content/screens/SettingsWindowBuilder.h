#pragma once

#include <functional>

#include "platform/core/Ref.h"

namespace qd {

class GameObject;
class KeyBindingRows;
class SettingsController;
class Slider;
class Text;
class Toggle;
class UiBuilder;

// The settings window's controls, one row per setting, for the settings controller to show the
// store in and to read the player's changes from.
struct SettingsWindowRefs {
    // A setting with two named states: the toggle between its two captions.
    struct Choice {
        Toggle* toggle = nullptr;
        Text* offCaption = nullptr;
        Text* onCaption = nullptr;
    };
    // A setting on a range, with its value beside the slider where it shows one.
    struct Range {
        Slider* slider = nullptr;
        Text* value = nullptr;
        Text* unit = nullptr;
    };

    GameObject* window = nullptr;
    GameObject* inputCurve = nullptr;  // the picture of the input curve
    Choice flightMode, input, throttleReturn, centredThrottle, holdHeight, units, bots, mute, frameRate;
    Choice drone;  // off the racing drone, on the acro drone; stored and applied by itself
    Range throttle, pitch, roll, yaw, cameraTilt, curveCentre, curveEnd, maxTilt, angularDrag, mass;
    Range masterVolume, motorsVolume, effectsVolume;  // 0..1, read out in per cent
    Text* frameRateNow = nullptr;                     // the frames a second while the window is open
    Toggle* invertYaw = nullptr;
    Toggle* invertRoll = nullptr;
    Toggle* invertThrottle = nullptr;
    Toggle* invertPitch = nullptr;
    // The keys that fly the sticks, each rebound by pressing its row's button and then a key.
    KeyBindingRows* keys = nullptr;
    // Shows the window.
    std::function<void()> open;
};

// What every page of the settings window is built with: the canvas (for the layouts that follow
// the screen's orientation), the controller its controls store through, the refs it fills.
struct SettingsPageContext {
    GameObject& canvas;
    Ref<SettingsController> controller;
    SettingsWindowRefs& refs;
};

// The rows that shape the racing drone, the input curve, the keys and the drone choice.
void BuildFlightPage(UiBuilder& ui, GameObject& page, SettingsPageContext& context);

// The settings window over nearly the whole screen: a row of tabs at the top, each bringing its
// page to the front; at the bottom edge, whatever the page, the four presets, the button that
// reopens the setup wizard (`openWizard`); and its close button. Every control hands its change to
// `settings` through its slot; the presets call it too. Hidden at first.
SettingsWindowRefs BuildSettingsWindow(UiBuilder& ui, GameObject& canvas, Ref<SettingsController> settings,
                                       std::function<void()> openWizard);

}  // namespace qd
