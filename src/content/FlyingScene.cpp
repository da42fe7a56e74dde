#include "content/FlyingScene.h"

#include <string>

#include "content/StringTables.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapData.h"
#include "flight/CameraScript.h"
#include "flight/DroneCommandInput.h"
#include "flight/PlayerCameraLookAt.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scene/Game.h"
#include "settings/Joystick.h"
#include "settings/JoystickTransmitter.h"
#include "settings/SettingsController.h"
#include "settings/Translator.h"
#include "settings/TranslatorOffline.h"

namespace qd {

namespace {

// Builds the user interface in canvas units (a 1280 x 720 reference screen).
class UiBuilder {
public:
    UiBuilder(Scene& scene, const StringTables& strings) : scene_(scene), strings_(strings) {}

    GameObject& Element(const std::string& name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                        Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& o = scene_.CreateObject(name, &parent.GetTransform());
        o.AddComponent<RectTransform>().SetLayout(anchorMin, anchorMax, position, size, pivot);
        return o;
    }
    GameObject& Anchored(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
        return Element(name, parent, anchor, anchor, position, size, anchor);
    }
    GameObject& Screen(const std::string& name, GameObject& parent, bool shown) {
        GameObject& o = Element(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        o.SetActive(shown);
        return o;
    }
    Image& Panel(GameObject& o, Color colour) {
        auto& image = o.AddComponent<Image>();
        image.color = colour;
        return image;
    }
    Text& Label(GameObject& o, std::string text, int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
        auto& label = o.AddComponent<Text>();
        label.SetText(std::move(text));
        label.fontSize = size;
        label.alignment = alignment;
        label.raycastTarget = false;
        return label;
    }
    // A label that translates itself from the string table.
    Text& Translated(GameObject& o, Str entry, int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
        Text& label = Label(o, strings_.English[static_cast<std::size_t>(entry)], size, alignment);
        auto& t = o.AddComponent<Translator>();
        const auto i = static_cast<std::size_t>(entry);
        t.English = strings_.English[i];
        t.Indonesian = strings_.Indonesian[i];
        t.Portuguese = strings_.Portuguese[i];
        t.Russian = strings_.Russian[i];
        return label;
    }
    Button& ButtonWith(GameObject& o, std::function<void()> onClick) {
        Panel(o, {0.1f, 0.12f, 0.16f, 0.75f});
        auto& button = o.AddComponent<Button>();
        button.onClick = std::move(onClick);
        return button;
    }
    Text& Caption(GameObject& button, Str entry, int size = 22) {
        GameObject& caption = Element(button.GetName() + " Caption", button, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        return Translated(caption, entry, size);
    }

private:
    Scene& scene_;
    const StringTables& strings_;
};

constexpr Color kPanel{0.05f, 0.07f, 0.1f, 0.85f};
constexpr Color kWarning{1.0f, 0.35f, 0.2f, 1.0f};

struct SliderSpec {
    const char* name;
    float min, max;
    int slot;
    Ref<Slider> SettingsController::*slider;
    Ref<Text> SettingsController::*readOut;
};

struct ToggleSpec {
    const char* name;
    int slot;
    Ref<Toggle> SettingsController::*toggle;
    Ref<Text> SettingsController::*onCaption;
    Ref<Text> SettingsController::*offCaption;
};

// Ranges hold every preset's value with room on both sides.
constexpr SliderSpec kSliders[] = {
    {"Throttle", 0.5f, 6.0f, 2, &SettingsController::SliderThrottle, &SettingsController::TextThrottle},
    {"Pitch", 0.2f, 3.0f, 3, &SettingsController::SliderPitch, &SettingsController::TextPitch},
    {"Roll", 0.2f, 3.0f, 4, &SettingsController::SliderRoll, &SettingsController::TextRoll},
    {"Yaw", 0.2f, 3.0f, 5, &SettingsController::SliderYaw, &SettingsController::TextYaw},
    {"Camera Tilt", 0.0f, 60.0f, 6, &SettingsController::SliderCameraTilt, &SettingsController::TextCameraTilt},
    {"Curve Centre", -1.0f, 2.0f, 7, &SettingsController::SliderCurveKey1, nullptr},
    {"Curve End", 0.0f, 3.0f, 8, &SettingsController::SliderCurveKey2, nullptr},
    {"Max Tilt", 10.0f, 60.0f, 13, &SettingsController::SliderMaxDroneTilt, &SettingsController::TextMaxDroneTilt},
    {"Angular Drag", 1.0f, 40.0f, 20, &SettingsController::SliderAngularDragAmount, &SettingsController::TextAngularDragAmount},
    {"Mass", 0.2f, 2.0f, 21, &SettingsController::SliderMass, &SettingsController::TextMass},
};

constexpr ToggleSpec kToggles[] = {
    {"Flight Mode", 0, &SettingsController::ToggleStableAcro, &SettingsController::TextAcro, &SettingsController::TextStable},
    {"Input", 1, &SettingsController::ToggleScreenJoystick, &SettingsController::TextJoystick, &SettingsController::TextScreen},
    {"Throttle Return", 9, &SettingsController::ToggleThrottleReturn, &SettingsController::TextThrottleReturnOn,
     &SettingsController::TextThrottleReturnOff},
    {"Throttle Mapping", 18, &SettingsController::ToggleThrottleMapping, &SettingsController::TextThrottleMappingOn,
     &SettingsController::TextThrottleMappingOff},
    {"Hold Height", 19, &SettingsController::ToggleThrottleTiltStable, &SettingsController::TextThrottleTiltStableOn,
     &SettingsController::TextThrottleTiltStableOff},
};

struct InversionSpec {
    const char* name;
    int slot;
    Ref<Toggle> SettingsController::*toggle;
};

constexpr InversionSpec kInversions[] = {
    {"Invert Yaw", 14, &SettingsController::Horizontal_Left_Inverted},
    {"Invert Roll", 15, &SettingsController::Horizontal_Right_Inverted},
    {"Invert Throttle", 16, &SettingsController::Vertical_Left_Inverted},
    {"Invert Pitch", 17, &SettingsController::Vertical_Right_Inverted},
};

// The settings window's controls; its full layout and the calibration page are drawn on top
// of these rows.
void BuildSettingsWindow(UiBuilder& ui, GameObject& window, SettingsController& settings) {
    ui.Panel(window, kPanel);
    Ref<SettingsController> controller(settings);
    float y = -40.0f;
    auto row = [&](const char* name) -> GameObject& {
        GameObject& r = ui.Element(name, window, {0, 1}, {1, 1}, {0, y}, {-40, 30}, {0.5f, 1});
        y -= 34.0f;
        return r;
    };
    auto control = [&](GameObject& r, const char* name, const char* part, Vector2 from, Vector2 to) -> GameObject& {
        GameObject& o = ui.Element(std::string(name) + " " + part, r, from, to, {0, 0}, {0, 0});
        ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
        return o;
    };
    // Every control stores itself through its slot when the player changes it.
    auto toggleIn = [&](GameObject& r, const char* name, int slot) -> Toggle& {
        auto& toggle = control(r, name, "Toggle", {0.35f, 0}, {0.45f, 1}).AddComponent<Toggle>();
        toggle.onValueChanged = [controller, slot](bool) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        return toggle;
    };
    for (const ToggleSpec& spec : kToggles) {
        GameObject& r = row(spec.name);
        GameObject& off = ui.Element(std::string(spec.name) + " Off", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0});
        GameObject& on = ui.Element(std::string(spec.name) + " On", r, {0.5f, 0}, {0.8f, 1}, {0, 0}, {0, 0});
        settings.*(spec.offCaption) = ui.Label(off, std::string(spec.name) + ": off", 18, TextAnchor::MiddleRight);
        settings.*(spec.onCaption) = ui.Label(on, "on", 18, TextAnchor::MiddleLeft);
        settings.*(spec.toggle) = toggleIn(r, spec.name, spec.slot);
    }
    for (const SliderSpec& spec : kSliders) {
        GameObject& r = row(spec.name);
        ui.Label(ui.Element(std::string(spec.name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), spec.name, 18,
                 TextAnchor::MiddleRight);
        auto& slider = control(r, spec.name, "Slider", {0.35f, 0.2f}, {0.8f, 0.8f}).AddComponent<Slider>();
        slider.minValue = spec.min;
        slider.maxValue = spec.max;
        const int slot = spec.slot;
        slider.onValueChanged = [controller, slot](float) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        settings.*(spec.slider) = slider;
        if (spec.readOut) {
            GameObject& readOut = ui.Element(std::string(spec.name) + " Value", r, {0.82f, 0}, {1, 1}, {0, 0}, {0, 0});
            settings.*(spec.readOut) = ui.Label(readOut, "", 18, TextAnchor::MiddleLeft);
        }
    }
    for (const InversionSpec& spec : kInversions) {
        GameObject& r = row(spec.name);
        ui.Label(ui.Element(std::string(spec.name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), spec.name, 18,
                 TextAnchor::MiddleRight);
        settings.*(spec.toggle) = toggleIn(r, spec.name, spec.slot);
    }
    struct PresetButton {
        Str caption;
        void (SettingsController::*apply)();
    };
    const PresetButton presets[] = {{Str::Default, &SettingsController::DefaultValues},
                                    {Str::Beginner, &SettingsController::BeginnerValues},
                                    {Str::Amateur, &SettingsController::AmateurValues}};
    float x = 20.0f;
    for (const PresetButton& p : presets) {
        GameObject& b = ui.Element("Preset " + std::to_string(static_cast<int>(p.caption)), window, {0, 0}, {0, 0}, {x, 20},
                                   {150, 40}, {0, 0});
        auto apply = p.apply;
        ui.ButtonWith(b, [controller, apply] {
            if (controller) ((*controller).*apply)();
        });
        ui.Caption(b, p.caption, 18);
        x += 160.0f;
    }
    GameObject& pro = ui.Element("Preset Pro", window, {0, 0}, {0, 0}, {x, 20}, {150, 40}, {0, 0});
    ui.ButtonWith(pro, [controller] {
        if (controller) controller->ProValues();
    });
    ui.Label(ui.Element("Preset Pro Caption", pro, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Pro", 18);
    Ref<GameObject> windowRef(window);
    GameObject& close = ui.Element("Close Settings", window, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1});
    ui.ButtonWith(close, [windowRef] {
        if (windowRef) windowRef->SetActive(false);
    });
    ui.Label(ui.Element("Close Caption", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 22);
}

// One stick: a touch area bottom left or right, its knob in the middle.
Joystick& BuildStick(UiBuilder& ui, GameObject& parent, Joystick::JoystickLocation side) {
    const bool left = side == Joystick::JoystickLocation::Left;
    const Vector2 anchor{left ? 0.0f : 1.0f, 0.0f};
    GameObject& area = ui.Element(left ? "Left Stick" : "Right Stick", parent, anchor, anchor,
                                  {left ? 200.0f : -200.0f, 190.0f}, {300, 300});
    ui.Panel(area, {1, 1, 1, 0.08f});
    GameObject& knob = ui.Element(left ? "Left Knob" : "Right Knob", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {90, 90});
    ui.Panel(knob, {1, 1, 1, 0.55f});
    auto& stick = knob.AddComponent<Joystick>();
    stick.joystickLocation = side;
    area.AddComponent<JoystickTransmitter>().j = stick;
    GameObject& caption = ui.Element(left ? "Left Caption" : "Right Caption", area, {0.5f, 1}, {0.5f, 1}, {0, 30}, {240, 48});
    auto& captionImage = caption.AddComponent<Image>();
    captionImage.raycastTarget = false;
    stick.JText = captionImage;
    // Caption pictures per mode and language column; the pictures themselves come with drawing.
    const char* columns[] = {"en", "ru", "id", "pt"};
    Joystick::Captions* modes[] = {&stick.modeSprite1, &stick.modeSprite2, &stick.modeSprite3, &stick.modeSprite4};
    for (int m = 0; m < 4; ++m) {
        for (const char* column : columns) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = std::string("sticks/mode") + std::to_string(m + 1) + (left ? "_left_" : "_right_") + column;
            modes[m]->push_back(sprite);
        }
    }
    return stick;
}

}  // namespace

void BuildFlyingScene(Scene& scene, const MapData& map, const StringTables& strings) {
    App& app = scene.GetApp();
    const MapObjects world = BuildMap(scene, map);

    scene.CreateObject("Ghost drones");
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    auto& commandInput = scene.CreateObject("Command Input").AddComponent<DroneCommandInput>();

    // Camera sets: 0 a fixed camera that follows the drone with its eyes, 1 the chase camera,
    // 2 and 3 stand-ins until the drone brings its on-board cameras.
    GameObject& set0 = scene.CreateObject("Camera Set 0");
    if (!world.cameraPlacements.empty()) {
        const Transform* placement = world.cameraPlacements.front();
        set0.GetTransform().SetPositionAndRotation(placement->GetPosition(), placement->GetRotation());
    }
    set0.AddComponent<Camera>().fieldOfView = 50.0f;
    auto& lookAt = set0.AddComponent<PlayerCameraLookAt>();
    GameObject& set1 = scene.CreateObject("Camera Set 1");
    GameObject& holder = scene.CreateObject("Chase Holder", &set1.GetTransform());
    GameObject& chase = scene.CreateObject("Chase Camera", &holder.GetTransform());
    // The holder's +x runs along the drone's heading, so behind is -x.
    chase.GetTransform().SetLocalPosition({-2.4f, 0.9f, 0.0f});
    chase.GetTransform().SetLocalEulerAngles({12.0f, 90.0f, 0.0f});
    chase.AddComponent<Camera>().fieldOfView = 70.0f;
    auto& chaseScript = chase.AddComponent<CameraScript>();
    chaseScript.CameraHolder = holder;
    lookAt.cs = chaseScript;
    GameObject& set2 = scene.CreateObject("Camera Set 2");
    GameObject& set3 = scene.CreateObject("Camera Set 3");

    GameObject& canvasObject = scene.CreateObject("Canvas");
    Ref<GameObject> canvasRef(canvasObject);
    // Buttons find the scene controller when pressed: it joins the canvas after the layout.
    auto onGame = [canvasRef](void (Game::*action)()) {
        return [canvasRef, action] {
            if (canvasRef)
                if (Game* g = canvasRef->GetComponent<Game>()) (g->*action)();
        };
    };
    UiBuilder ui(scene, strings);
    SettingsController* settingsPtr = nullptr;
    TranslatorOffline* tablePtr = nullptr;
    struct Hud {
        GameObject *gaming, *selectMode, *noSignal, *rate, *chooseTracks, *zeroThrottle, *tracks, *cancelRace, *raceTime,
            *settingsWindow;
        Text *controlText, *speed, *height, *ping, *range;
        Joystick *left, *right;
        std::vector<GameObject*> trackButtons;
    } hud{};
    {
        // The interface wakes up, and is laid out, before the scene controller sees it.
        Scene::ConstructionScope layout(scene);
        canvasObject.AddComponent<Canvas>();
        canvasObject.AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto& table = canvasObject.AddComponent<TranslatorOffline>();
        table.English = strings.English;
        table.Indonesian = strings.Indonesian;
        table.Portuguese = strings.Portuguese;
        table.Russian = strings.Russian;
        tablePtr = &table;
        auto& settings = canvasObject.AddComponent<SettingsController>();
        settingsPtr = &settings;

        GameObject& gaming = ui.Screen("Gaming", canvasObject, true);
        hud.gaming = &gaming;
        hud.left = &BuildStick(ui, gaming, Joystick::JoystickLocation::Left);
        hud.right = &BuildStick(ui, gaming, Joystick::JoystickLocation::Right);

        // Instruments top left, readable over sky and grass alike.
        GameObject& instruments = ui.Anchored("Instruments", gaming, {0, 1}, {20, -20}, {260, 110});
        ui.Panel(instruments, kPanel).raycastTarget = false;
        hud.height = &ui.Label(ui.Element("HeightText", instruments, {0, 0.5f}, {1, 1}, {12, 0}, {-24, 0}), "-", 30,
                               TextAnchor::MiddleLeft);
        hud.speed = &ui.Label(ui.Element("SpeedText", instruments, {0, 0}, {1, 0.5f}, {12, 0}, {-24, 0}), "0 mph", 30,
                              TextAnchor::MiddleLeft);
        hud.ping = &ui.Label(ui.Anchored("Ping", gaming, {0, 1}, {20, -140}, {200, 30}), "", 18, TextAnchor::MiddleLeft);

        // The out-of-range warning in the middle of the screen, big and red.
        hud.range = &ui.Label(ui.Anchored("getBackInRangeText", gaming, {0.5f, 1}, {0, -120}, {900, 70}), "", 44);
        hud.range->color = kWarning;
        hud.range->fontStyle = FontStyle::Bold;

        GameObject& raceTime = ui.Anchored("RaceTime", gaming, {0.5f, 1}, {0, -20}, {520, 60});
        ui.Label(raceTime, " ", 34).fontStyle = FontStyle::Bold;
        raceTime.SetActive(false);
        hud.raceTime = &raceTime;

        // Buttons down the right edge.
        float y = -20.0f;
        auto sideButton = [&](const char* name, Str caption, std::function<void()> action) -> GameObject& {
            GameObject& b = ui.Anchored(name, gaming, {1, 1}, {-20, y}, {220, 56});
            ui.ButtonWith(b, std::move(action));
            ui.Caption(b, caption);
            y -= 66.0f;
            return b;
        };
        sideButton("Camera Button", Str::Camera, onGame(&Game::ChangeCamera));
        GameObject& control = ui.Anchored("Control Button", gaming, {1, 1}, {-20, y}, {220, 56});
        ui.ButtonWith(control, [canvasRef] {
            if (canvasRef)
                if (Game* g = canvasRef->GetComponent<Game>()) g->ControlVoid(1);
        });
        hud.controlText = &ui.Label(ui.Element("ControlText", control, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 22);
        settings.ControlButton = control;
        y -= 66.0f;
        GameObject& settingsButton = sideButton("Settings Button", Str::Settings, [] {});
        hud.tracks = &sideButton("Tracks", Str::Race, {});
        hud.tracks->SetActive(false);
        hud.cancelRace = &sideButton("CancelRace", Str::CancelRace, onGame(&Game::StopRace));
        hud.cancelRace->SetActive(false);
        GameObject& calibrate = sideButton("Calibrate Gamepad", Str::Gamepad, [] {});
        calibrate.SetActive(false);
        settings.CalibrateJoystickButton = calibrate;

        // Screens over the flying view.
        GameObject& zero = ui.Anchored("ZeroTheTrottle", canvasObject, {0.5f, 0.5f}, {0, 120}, {620, 110});
        ui.Panel(zero, kPanel).raycastTarget = false;
        ui.Translated(ui.Element("ZeroTheTrottle Text", zero, {0, 0}, {1, 1}, {0, 0}, {0, 0}), Str::ZeroThrottle, 30).color = kWarning;
        zero.SetActive(false);
        hud.zeroThrottle = &zero;

        GameObject& noSignal = ui.Screen("NoSignal", canvasObject, false);
        ui.Panel(noSignal, {0.08f, 0.08f, 0.08f, 1.0f}).raycastTarget = false;
        ui.Translated(ui.Element("NoSignal Text", noSignal, {0, 0}, {1, 1}, {0, 0}, {0, 0}), Str::NoSignal, 64);
        hud.noSignal = &noSignal;

        GameObject& chooseTracks = ui.Anchored("ChooseTracks", canvasObject, {0.5f, 0.5f}, {0, 0},
                                               {480, 120.0f + 64.0f * static_cast<float>(world.courses.size())});
        ui.Panel(chooseTracks, kPanel);
        ui.Translated(ui.Element("ChooseTracks Title", chooseTracks, {0, 1}, {1, 1}, {0, -10}, {0, 50}, {0.5f, 1}), Str::ChooseCourse, 30);
        for (std::size_t i = 0; i < world.courses.size(); ++i) {
            GameObject& b = ui.Element("Course " + std::to_string(i), chooseTracks, {0.5f, 1}, {0.5f, 1},
                                       {0, -70.0f - 64.0f * static_cast<float>(i)}, {420, 56}, {0.5f, 1});
            const int index = static_cast<int>(i);
            ui.ButtonWith(b, [canvasRef, index] {
                if (canvasRef)
                    if (Game* g = canvasRef->GetComponent<Game>()) g->SelectTrack(index);
            });
            ui.Label(ui.Element("Course Name", b, {0, 0}, {1, 1}, {0, 0}, {0, 0}), world.courses[i]->GetName(), 24);
        }
        chooseTracks.SetActive(false);
        hud.chooseTracks = &chooseTracks;
        Ref<GameObject> chooseRef(chooseTracks);
        hud.tracks->GetComponent<Button>()->onClick = [chooseRef] {
            if (chooseRef) chooseRef->SetActive(true);
        };

        GameObject& rate = ui.Anchored("RateObject", canvasObject, {0.5f, 0.5f}, {0, 0}, {620, 260});
        ui.Panel(rate, kPanel);
        ui.Translated(ui.Element("Rate Question", rate, {0, 0.4f}, {1, 1}, {0, 0}, {-40, 0}), Str::RateQuestion, 28);
        Ref<GameObject> rateRef(rate);
        GameObject& rateButton = ui.Element("Rate Button", rate, {0.25f, 0}, {0.25f, 0}, {0, 24}, {240, 60}, {0.5f, 0});
        ui.ButtonWith(rateButton, [canvasRef, rateRef] {
            if (canvasRef)
                if (Game* g = canvasRef->GetComponent<Game>()) g->Rate();
            if (rateRef) rateRef->SetActive(false);
        });
        ui.Caption(rateButton, Str::Rate, 26);
        GameObject& later = ui.Element("Later Button", rate, {0.75f, 0}, {0.75f, 0}, {0, 24}, {240, 60}, {0.5f, 0});
        ui.ButtonWith(later, [rateRef] {
            if (rateRef) rateRef->SetActive(false);
        });
        ui.Caption(later, Str::Later, 26);
        rate.SetActive(false);
        hud.rate = &rate;

        GameObject& selectMode = ui.Anchored("SelectMode", canvasObject, {0.5f, 0.5f}, {0, 40}, {760, 300});
        ui.Panel(selectMode, kPanel);
        ui.Translated(ui.Element("SelectMode Title", selectMode, {0, 1}, {1, 1}, {0, -16}, {-40, 50}, {0.5f, 1}), Str::SelectModeTitle, 32);
        ui.Translated(ui.Element("SelectMode Body", selectMode, {0, 0.35f}, {1, 0.8f}, {0, 0}, {-40, 0}), Str::SelectModeBody, 22);
        GameObject& next = ui.Element("Next Layout", selectMode, {0.3f, 0}, {0.3f, 0}, {0, 24}, {300, 60}, {0.5f, 0});
        ui.ButtonWith(next, [canvasRef] {
            if (canvasRef)
                if (Game* g = canvasRef->GetComponent<Game>()) g->ControlVoid(1);
        });
        ui.Caption(next, Str::NextLayout, 24);
        Ref<GameObject> selectRef(selectMode);
        GameObject& ok = ui.Element("SelectMode OK", selectMode, {0.75f, 0}, {0.75f, 0}, {0, 24}, {200, 60}, {0.5f, 0});
        ui.ButtonWith(ok, [selectRef] {
            if (selectRef) selectRef->SetActive(false);
        });
        ui.Caption(ok, Str::Ok, 24);
        selectMode.SetActive(false);
        hud.selectMode = &selectMode;

        GameObject& window = ui.Anchored("Settings Window", canvasObject, {0.5f, 0.5f}, {0, 0}, {760, 700});
        BuildSettingsWindow(ui, window, settings);
        window.SetActive(false);
        hud.settingsWindow = &window;
        Ref<GameObject> windowRef(window);
        settingsButton.GetComponent<Button>()->onClick = [windowRef] {
            if (windowRef) windowRef->SetActive(true);
        };
    }

    auto& game = canvasObject.AddComponent<Game>();
    game.Settings = settingsPtr;
    settingsPtr->Controller = game;
    game.droneCommandInput = commandInput;
    commandInput.Controller = game;
    for (Transform* pad : world.launchPads) game.DroneLaunchingPads.emplace_back(pad->GetGameObject());
    game.CamerasSet = {Ref<GameObject>(set0), Ref<GameObject>(set1), Ref<GameObject>(set2), Ref<GameObject>(set3)};
    game.camScr = chaseScript;
    for (GameObject* course : world.courses) game.TracksArray.emplace_back(course);
    game.CancelRace = hud.cancelRace;
    game.Tracks = hud.tracks;
    game.Gaming = hud.gaming;
    game.SelectMode = hud.selectMode;
    game.NoSignal = hud.noSignal;
    game.RateObject = hud.rate;
    game.ChooseTracks = hud.chooseTracks;
    game.ControlText = hud.controlText;
    game.SpeedText = hud.speed;
    game.HeightText = hud.height;
    game.Ping = hud.ping;
    game.RaceTime = hud.raceTime;
    game.ZeroTheTrottle = hud.zeroThrottle;
    game.getBackInRangeText = hud.range;
    game.sqrRangeDistance = world.rangeRadius;
    game.LeftScreenJoystick = hud.left;
    game.RightScreenJoystick = hud.right;
    game.maxPlayers = world.maxPlayers;
    // Battles come with the multiplayer service; until then no scene offers them.
    game.SceneForBattle = false;
    game.TO = tablePtr;
    game.CenterOfTheMap = world.rangeCentre ? Ref<GameObject>(world.rangeCentre->GetGameObject()) : Ref<GameObject>();
    for (GameObject* course : world.courses) {
        if (auto* race = course->GetComponent<RaceCourse>())
            race->raceTime = hud.raceTime->GetComponent<Text>();
    }
    (void)app;
}

}  // namespace qd
