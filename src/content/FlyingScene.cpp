#include "content/FlyingScene.h"

#include <map>
#include <string>
#include <string_view>

#include "content/CurveBackground.h"
#include "content/DiscPicture.h"
#include "content/StringTables.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapData.h"
#include "flight/CameraScript.h"
#include "flight/DroneCommandInput.h"
#include "flight/PlayerCameraLookAt.h"
#include "flight/SpeedManager.h"
#include "flight/TiltManager.h"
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
#include "platform/ui/TextPicture.h"
#include "platform/ui/Toggle.h"
#include "scene/Game.h"
#include "settings/CurveVisualizer.h"
#include "settings/Joystick.h"
#include "settings/JoystickTransmitter.h"
#include "settings/SettingsController.h"
#include "settings/StartSetup.h"
#include "settings/Starter.h"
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

struct SliderRow {
    const char* name;
    Str caption;
    float min, max;
    int slot;
    Ref<Slider> SettingsController::*slider;
    Ref<Text> SettingsController::*readOut;
};

struct ToggleRow {
    const char* name;
    Str caption;
    int slot;
    Ref<Toggle> SettingsController::*toggle;
    Ref<Text> SettingsController::*onCaption;
    Ref<Text> SettingsController::*offCaption;
    Str offText, onText;
};

// Ranges hold every preset's value with room on both sides.
constexpr SliderRow kSliders[] = {
    {"Throttle", Str::Throttle, 0.5f, 6.0f, 2, &SettingsController::SliderThrottle, &SettingsController::TextThrottle},
    {"Pitch", Str::Pitch, 0.2f, 3.0f, 3, &SettingsController::SliderPitch, &SettingsController::TextPitch},
    {"Roll", Str::Roll, 0.2f, 3.0f, 4, &SettingsController::SliderRoll, &SettingsController::TextRoll},
    {"Yaw", Str::Yaw, 0.2f, 3.0f, 5, &SettingsController::SliderYaw, &SettingsController::TextYaw},
    {"Camera Tilt", Str::CameraTilt, 0.0f, 60.0f, 6, &SettingsController::SliderCameraTilt, &SettingsController::TextCameraTilt},
    {"Curve Centre", Str::CurveCentre, -1.0f, 2.0f, 7, &SettingsController::SliderCurveKey1, nullptr},
    {"Curve End", Str::CurveEnd, 0.0f, 3.0f, 8, &SettingsController::SliderCurveKey2, nullptr},
    {"Max Tilt", Str::MaxTilt, 10.0f, 60.0f, 13, &SettingsController::SliderMaxDroneTilt, &SettingsController::TextMaxDroneTilt},
    {"Angular Drag", Str::AngularDrag, 1.0f, 40.0f, 20, &SettingsController::SliderAngularDragAmount, &SettingsController::TextAngularDragAmount},
    {"Mass", Str::Mass, 0.2f, 2.0f, 21, &SettingsController::SliderMass, &SettingsController::TextMass},
};

constexpr ToggleRow kToggles[] = {
    {"Flight Mode", Str::FlightMode, 0, &SettingsController::ToggleStableAcro, &SettingsController::TextAcro, &SettingsController::TextStable,
     Str::Stable, Str::Acro},
    {"Input", Str::Input, 1, &SettingsController::ToggleScreenJoystick, &SettingsController::TextJoystick, &SettingsController::TextScreen,
     Str::ScreenSticks, Str::Gamepad},
    {"Throttle Return", Str::ThrottleReturn, 9, &SettingsController::ToggleThrottleReturn, &SettingsController::TextThrottleReturnOn,
     &SettingsController::TextThrottleReturnOff, Str::Off, Str::On},
    {"Centred Throttle", Str::CentredThrottle, 18, &SettingsController::ToggleThrottleMapping, &SettingsController::TextThrottleMappingOn,
     &SettingsController::TextThrottleMappingOff, Str::Off, Str::On},
    {"Hold Height", Str::HoldHeight, 19, &SettingsController::ToggleThrottleTiltStable, &SettingsController::TextThrottleTiltStableOn,
     &SettingsController::TextThrottleTiltStableOff, Str::Off, Str::On},
};

struct InversionRow {
    const char* name;
    Str caption;
    int slot;
    Ref<Toggle> SettingsController::*toggle;
};

constexpr InversionRow kInversions[] = {
    {"Invert Yaw", Str::InvertYaw, 14, &SettingsController::Horizontal_Left_Inverted},
    {"Invert Roll", Str::InvertRoll, 15, &SettingsController::Horizontal_Right_Inverted},
    {"Invert Throttle", Str::InvertThrottle, 16, &SettingsController::Vertical_Left_Inverted},
    {"Invert Pitch", Str::InvertPitch, 17, &SettingsController::Vertical_Right_Inverted},
};

// The settings window's controls; its full layout and the calibration page are drawn on top
// of these rows.
void BuildSettingsWindow(UiBuilder& ui, GameObject& window, SettingsController& settings) {
    ui.Panel(window, {0.05f, 0.07f, 0.1f, 0.96f});
    Ref<SettingsController> controller(settings);
    float y = -40.0f;
    // The input curve as the two curve sliders shape it, beside the rows.
    GameObject& curve = ui.Element("ImageInputCurve", window, {0.69f, 1}, {0.98f, 1}, {0, -60}, {0, 172}, {0.5f, 1});
    auto& curveImage = curve.AddComponent<Image>();
    curveImage.raycastTarget = false;
    curveImage.preserveAspect = true;
    curve.AddComponent<CurveVisualizer>().defaultImage = MakeCurveBackground();
    settings.ImageInputCurve = curve;
    auto row = [&](const char* name) -> GameObject& {
        GameObject& r = ui.Element(name, window, {0, 1}, {0.68f, 1}, {0, y}, {-30, 28}, {0.5f, 1});
        y -= 30.0f;
        return r;
    };
    auto control = [&](GameObject& r, const char* name, const char* part, Vector2 from, Vector2 to) -> GameObject& {
        GameObject& o = ui.Element(std::string(name) + " " + part, r, from, to, {0, 0}, {0, 0});
        ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
        return o;
    };
    // Every control stores itself through its slot when the player changes it.
    auto toggleIn = [&](GameObject& r, const char* name, int slot, Vector2 from = {0.35f, 0}, Vector2 to = {0.45f, 1}) -> Toggle& {
        auto& toggle = control(r, name, "Toggle", from, to).AddComponent<Toggle>();
        toggle.onValueChanged = [controller, slot](bool) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        return toggle;
    };
    for (const ToggleRow& line : kToggles) {
        GameObject& r = row(line.name);
        ui.Translated(ui.Element(std::string(line.name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), line.caption, 18,
                      TextAnchor::MiddleRight);
        GameObject& off = ui.Element(std::string(line.name) + " Off", r, {0.35f, 0}, {0.62f, 1}, {0, 0}, {0, 0});
        GameObject& on = ui.Element(std::string(line.name) + " On", r, {0.75f, 0}, {1, 1}, {0, 0}, {0, 0});
        settings.*(line.offCaption) = ui.Translated(off, line.offText, 18, TextAnchor::MiddleRight);
        settings.*(line.onCaption) = ui.Translated(on, line.onText, 18, TextAnchor::MiddleLeft);
        settings.*(line.toggle) = toggleIn(r, line.name, line.slot, {0.64f, 0}, {0.73f, 1});
    }
    for (const SliderRow& line : kSliders) {
        GameObject& r = row(line.name);
        ui.Translated(ui.Element(std::string(line.name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), line.caption, 18,
                      TextAnchor::MiddleRight);
        auto& slider = control(r, line.name, "Slider", {0.35f, 0.2f}, {0.8f, 0.8f}).AddComponent<Slider>();
        slider.minValue = line.min;
        slider.maxValue = line.max;
        const int slot = line.slot;
        slider.onValueChanged = [controller, slot](float) {
            if (controller) controller->SetSettingsWindow(slot);
        };
        settings.*(line.slider) = slider;
        if (line.readOut) {
            GameObject& readOut = ui.Element(std::string(line.name) + " Value", r, {0.82f, 0}, {1, 1}, {0, 0}, {0, 0});
            settings.*(line.readOut) = ui.Label(readOut, "", 18, TextAnchor::MiddleLeft);
        }
    }
    for (const InversionRow& line : kInversions) {
        GameObject& r = row(line.name);
        ui.Translated(ui.Element(std::string(line.name) + " Caption", r, {0, 0}, {0.3f, 1}, {0, 0}, {0, 0}), line.caption, 18,
                      TextAnchor::MiddleRight);
        settings.*(line.toggle) = toggleIn(r, line.name, line.slot);
    }
    struct PresetButton {
        Str caption;
        void (SettingsController::*apply)();
    };
    const PresetButton presets[] = {{Str::Default, &SettingsController::DefaultValues},
                                    {Str::Beginner, &SettingsController::BeginnerValues},
                                    {Str::Amateur, &SettingsController::AmateurValues}};
    // Five buttons share the bottom edge: the four presets and the wizard.
    float x = 0.0f;
    for (const PresetButton& p : presets) {
        GameObject& b = ui.Element("Preset " + std::to_string(static_cast<int>(p.caption)), window, {x + 0.01f, 0}, {x + 0.19f, 0},
                                   {0, 20}, {0, 40}, {0.5f, 0});
        auto apply = p.apply;
        ui.ButtonWith(b, [controller, apply] {
            if (controller) ((*controller).*apply)();
        });
        ui.Caption(b, p.caption, 18);
        x += 0.2f;
    }
    GameObject& pro = ui.Element("Preset Pro", window, {x + 0.01f, 0}, {x + 0.19f, 0}, {0, 20}, {0, 40}, {0.5f, 0});
    ui.ButtonWith(pro, [controller] {
        if (controller) controller->ProValues();
    });
    ui.Caption(pro, Str::Pro, 18);
    Ref<GameObject> windowRef(window);
    GameObject& close = ui.Element("Close Settings", window, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1});
    ui.ButtonWith(close, [windowRef] {
        if (windowRef) windowRef->SetActive(false);
    });
    ui.Label(ui.Element("Close Caption", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 22);
}

// The string-table entry naming the command a virtual axis carries.
std::size_t CommandName(std::string_view axis) {
    if (axis == "IK") return static_cast<std::size_t>(Str::Throttle);
    if (axis == "RotateLeftRight") return static_cast<std::size_t>(Str::Yaw);
    if (axis == "ForwardBackward") return static_cast<std::size_t>(Str::Pitch);
    return static_cast<std::size_t>(Str::Roll);
}

// The round pictures of the sticks, made once per application.
struct DiscPictures {
    std::shared_ptr<const Sprite> disc = Picture("disc", MakeDiscPicture(128));
    std::shared_ptr<const Sprite> ring = Picture("ring", MakeDiscPicture(256, 0.93f));

    static std::shared_ptr<const Sprite> Picture(const char* name, std::shared_ptr<Texture> texture) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->texture = std::move(texture);
        return sprite;
    }
};

// The tilt instruments' picture, made once per application.
std::shared_ptr<const Sprite>& LevelPicture(App& app) {
    struct Level {
        std::shared_ptr<const Sprite> sprite = DiscPictures::Picture("level", MakeLevelPicture(96, 32));
    };
    return app.Keep<Level>("tilt level picture").sprite;
}

// Caption pictures, made once per application: every scene load would otherwise rasterise the
// same sixteen texts again.
class CaptionPictures {
public:
    std::shared_ptr<const Sprite> Get(const std::string& name, const std::string& text) {
        auto& slot = sprites_[name + '\x1f' + text];
        if (!slot) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            sprite->texture = TextPicture::Render(text, 40, Color{1, 1, 1, 0.95f}, true);
            if (sprite->texture) {
                sprite->rect = {0, 0, static_cast<float>(sprite->texture->Width()), static_cast<float>(sprite->texture->Height())};
            }
            slot = sprite;
        }
        return slot;
    }

private:
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

// One stick: a touch area bottom left or right, its knob in the middle.
Joystick& BuildStick(UiBuilder& ui, GameObject& parent, Joystick::JoystickLocation side, const StringTables& strings,
                     CaptionPictures& captions) {
    const bool left = side == Joystick::JoystickLocation::Left;
    const Vector2 anchor{left ? 0.0f : 1.0f, 0.0f};
    auto& discs = parent.GetScene().GetApp().Keep<DiscPictures>("stick pictures");
    GameObject& area = ui.Element(left ? "Left Stick" : "Right Stick", parent, anchor, anchor,
                                  {left ? 185.0f : -185.0f, 165.0f}, {270, 270});
    Image& ring = ui.Panel(area, {1, 1, 1, 0.22f});
    ring.sprite = discs.ring;
    GameObject& knob = ui.Element(left ? "Left Knob" : "Right Knob", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    ui.Panel(knob, {1, 1, 1, 0.7f}).sprite = discs.disc;
    auto& stick = knob.AddComponent<Joystick>();
    stick.joystickLocation = side;
    area.AddComponent<JoystickTransmitter>().j = stick;
    // What the stick does in the current mode, on a dark card so that it reads over a bright sky.
    GameObject& card = ui.Element(left ? "Left Caption Card" : "Right Caption Card", area, {0.5f, 1}, {0.5f, 1}, {0, 34}, {220, 58});
    ui.Panel(card, {0.05f, 0.07f, 0.1f, 0.6f}).raycastTarget = false;
    GameObject& caption = ui.Element(left ? "Left Caption" : "Right Caption", card, {0, 0}, {1, 1}, {0, 0}, {-12, -8});
    auto& captionImage = caption.AddComponent<Image>();
    captionImage.raycastTarget = false;
    captionImage.preserveAspect = true;
    stick.JText = captionImage;
    // Caption pictures per mode and language column (English, Russian, Indonesian, Portuguese):
    // what the stick's up-down and left-right movements do in that mode.
    const std::vector<std::string>* columns[] = {&strings.English, &strings.Russian, &strings.Indonesian, &strings.Portuguese};
    const char* codes[] = {"en", "ru", "id", "pt"};
    Joystick::Captions* modes[] = {&stick.modeSprite1, &stick.modeSprite2, &stick.modeSprite3, &stick.modeSprite4};
    for (int m = 1; m <= 4; ++m) {
        const Joystick::AxisNames axes = Joystick::AxesOf(m, side);
        for (int column = 0; column < 4; ++column) {
            const std::vector<std::string>& table = *columns[column];
            // Up-down first, then left-right, as the pilot reads the stick.
            const std::string text = table[CommandName(axes.vertical)] + " / " + table[CommandName(axes.horizontal)];
            const std::string name = std::string("sticks/mode") + std::to_string(m) + (left ? "_left_" : "_right_") + codes[column];
            modes[m - 1]->push_back(captions.Get(name, text));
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
        auto& captions = app.Keep<CaptionPictures>("stick captions");
        hud.left = &BuildStick(ui, gaming, Joystick::JoystickLocation::Left, strings, captions);
        hud.right = &BuildStick(ui, gaming, Joystick::JoystickLocation::Right, strings, captions);

        // Instruments top left, readable over sky and grass alike.
        GameObject& instruments = ui.Anchored("Instruments", gaming, {0, 1}, {20, -20}, {260, 110});
        ui.Panel(instruments, kPanel).raycastTarget = false;
        hud.height = &ui.Label(ui.Element("HeightText", instruments, {0, 0.5f}, {1, 1}, {12, 0}, {-24, 0}), "-", 30,
                               TextAnchor::MiddleLeft);
        hud.speed = &ui.Label(ui.Element("SpeedText", instruments, {0, 0}, {1, 0.5f}, {12, 0}, {-24, 0}), "0 mph", 30,
                              TextAnchor::MiddleLeft);
        // Speed in km/h, climb rate and attitude: the numbers a pilot checks at a glance.
        GameObject& attitude = ui.Anchored("Attitude", gaming, {0, 1}, {20, -140}, {260, 128});
        ui.Panel(attitude, kPanel).raycastTarget = false;
        auto& speedometer = attitude.AddComponent<SpeedManager>();
        speedometer.description = "total and vertical speed, km/h";
        speedometer.droneVelocity = ui.Label(ui.Element("Speed kmh", attitude, {0, 0.72f}, {0.5f, 1}, {12, 0}, {-12, 0}), "0.00", 22,
                                             TextAnchor::MiddleLeft);
        speedometer.droneYVelocity = ui.Label(ui.Element("Climb kmh", attitude, {0.5f, 0.72f}, {1, 1}, {0, 0}, {-12, 0}), "0.00", 22,
                                              TextAnchor::MiddleRight);
        auto& tilt = attitude.AddComponent<TiltManager>();
        auto& level = LevelPicture(app);
        for (int i = 0; i < 2; ++i) {
            const float from = i == 0 ? 0.0f : 0.5f;
            GameObject& picture = ui.Element(i == 0 ? "Pitch Picture" : "Roll Picture", attitude, {from, 0.28f}, {from + 0.5f, 0.72f},
                                             {0, 0}, {-30, -6});
            auto& image = picture.AddComponent<Image>();
            image.sprite = level;
            image.preserveAspect = true;
            image.raycastTarget = false;
            Text& number = ui.Label(ui.Element(i == 0 ? "Pitch Number" : "Roll Number", attitude, {from, 0}, {from + 0.5f, 0.28f},
                                               {0, 0}, {0, 0}), "0", 18);
            (i == 0 ? tilt.frontTilt_visual : tilt.sideTilt_visual) = image;
            (i == 0 ? tilt.frontTilt : tilt.sideTilt) = number;
        }
        hud.ping = &ui.Label(ui.Anchored("Ping", gaming, {0, 1}, {20, -280}, {200, 30}), "", 18, TextAnchor::MiddleLeft);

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
            GameObject& b = ui.Anchored(name, gaming, {1, 1}, {-20, y}, {220, 46});
            ui.ButtonWith(b, std::move(action));
            ui.Caption(b, caption, 20);
            y -= 54.0f;
            return b;
        };
        sideButton("Camera Button", Str::Camera, onGame(&Game::ChangeCamera));
        GameObject& control = ui.Anchored("Control Button", gaming, {1, 1}, {-20, y}, {220, 46});
        ui.ButtonWith(control, [canvasRef] {
            if (canvasRef)
                if (Game* g = canvasRef->GetComponent<Game>()) g->ControlVoid(1);
        });
        hud.controlText = &ui.Label(ui.Element("ControlText", control, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 20);
        settings.ControlButton = control;
        y -= 54.0f;
        GameObject& settingsButton = sideButton("Settings Button", Str::Settings, [] {});
        hud.tracks = &sideButton("Tracks", Str::Race, {});
        hud.tracks->SetActive(false);
        hud.cancelRace = &sideButton("CancelRace", Str::CancelRace, onGame(&Game::StopRace));
        hud.cancelRace->SetActive(false);
        GameObject& helpButton = sideButton("Help Button", Str::Help, [] {});
        GameObject& calibrate = sideButton("Calibrate Gamepad", Str::Calibrate, [] {});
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
        ui.ButtonWith(ok, [selectRef, canvasRef] {
            if (selectRef) selectRef->SetActive(false);
            // A new player then answers the wizard's few questions.
            if (canvasRef)
                if (Transform* w = canvasRef->GetTransform().Find("Setup Wizard")) w->GetGameObject().SetActive(true);
        });
        ui.Caption(ok, Str::Ok, 24);
        selectMode.SetActive(false);
        hud.selectMode = &selectMode;

        // Gamepad calibration: centre the sticks, then move one and name its command; two knobs
        // show what the drone will receive.
        GameObject& calibration = ui.Element("Calibration Page", canvasObject, {0.02f, 0.5f}, {0.98f, 0.5f}, {0, 0}, {0, 560});
        ui.Panel(calibration, kPanel);
        ui.Translated(ui.Element("Centre Help", calibration, {0, 1}, {1, 1}, {0, -16}, {-40, 40}, {0.5f, 1}), Str::CalibrateCentreHelp, 22);
        Ref<SettingsController> settingsRef(settings);
        // `column` places a button in a quarter of the page's width (the middle for -1).
        auto goalButton = [&](const char* name, Str caption, std::string goal, int column, float top) {
            const float from = column < 0 ? 0.35f : 0.25f * static_cast<float>(column) + 0.01f;
            const float to = column < 0 ? 0.65f : 0.25f * static_cast<float>(column + 1) - 0.01f;
            GameObject& b = ui.Element(name, calibration, {from, 1}, {to, 1}, {0, top}, {0, 50}, {0.5f, 1});
            ui.ButtonWith(b, [settingsRef, goal] {
                if (settingsRef) settingsRef->GetActiveJoystickAxis(goal);
            });
            ui.Caption(b, caption, 20);
        };
        goalButton("Centered Button", Str::Centered, "Centered", -1, -64);
        ui.Translated(ui.Element("Move Help", calibration, {0, 1}, {1, 1}, {0, -124}, {-40, 40}, {0.5f, 1}), Str::CalibrateMoveHelp, 20);
        goalButton("Assign Throttle", Str::Throttle, "Vertical_Left", 0, -172);
        goalButton("Assign Yaw", Str::Yaw, "Horizontal_Left", 1, -172);
        goalButton("Assign Pitch", Str::Pitch, "Vertical_Right", 2, -172);
        goalButton("Assign Roll", Str::Roll, "Horizontal_Right", 3, -172);
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? 0.27f : 0.73f;
            GameObject& area = ui.Element(side == 0 ? "Test Area Left" : "Test Area Right", calibration, {x, 0}, {x, 0},
                                          {0, 150}, {200, 200});
            ui.Panel(area, {1, 1, 1, 0.08f}).raycastTarget = false;
            GameObject& knob = ui.Element(side == 0 ? "Test Knob Left" : "Test Knob Right", area, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {0, 0}, {50, 50});
            ui.Panel(knob, {1, 1, 1, 0.6f}).raycastTarget = false;
            (side == 0 ? settings.TestJoystickLeft : settings.TestJoystickRight) = knob;
            if (side == 0) {
                // The knobs' travel: from the left knob's rest to this marker.
                GameObject& marker = ui.Element("Test Anchor Left", area, {1, 0.5f}, {1, 0.5f}, {-25, 0}, {2, 2});
                settings.TestJoystickAnchorLeft = marker;
            } else {
                settings.TestJoystickAnchorRight = ui.Element("Test Anchor Right", area, {1, 0.5f}, {1, 0.5f}, {-25, 0}, {2, 2});
            }
        }
        Ref<GameObject> calibrationRef(calibration);
        GameObject& closeCalibration = ui.Element("Close Calibration", calibration, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {1, 1});
        ui.ButtonWith(closeCalibration, [calibrationRef, settingsRef] {
            if (settingsRef) settingsRef->isTestingJoysticks(false);
            if (calibrationRef) calibrationRef->SetActive(false);
        });
        ui.Label(ui.Element("Close Caption", closeCalibration, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 22);
        calibration.SetActive(false);
        calibrate.GetComponent<Button>()->onClick = [calibrationRef, settingsRef] {
            if (calibrationRef) calibrationRef->SetActive(true);
            if (settingsRef) settingsRef->isTestingJoysticks(true);
        };

        // The first-run wizard: one question a page, opened after the stick layout is chosen.
        GameObject& wizard = ui.Screen("Setup Wizard", canvasObject, false);
        ui.Panel(wizard, {0, 0, 0, 0.35f});
        auto& setup = wizard.AddComponent<StartSetup>();
        Ref<GameObject> wizardRef(wizard);
        Ref<StartSetup> setupRef(setup);
        auto page = [&](int index, Str title, Str help) -> GameObject& {
            GameObject& p = ui.Anchored("Wizard Page " + std::to_string(index), wizard, {0.5f, 0.5f}, {0, 0}, {720, 360});
            ui.Panel(p, kPanel);
            ui.Translated(ui.Element("Title", p, {0, 1}, {1, 1}, {0, -16}, {-40, 46}, {0.5f, 1}), title, 32);
            ui.Translated(ui.Element("Help", p, {0, 1}, {1, 1}, {0, -70}, {-40, 80}, {0.5f, 1}), help, 20);
            p.SetActive(index == 0);
            setup.Screens.emplace_back(p);
            return p;
        };
        auto nextButton = [&](GameObject& p, int to) {
            GameObject& b = ui.Element("Next", p, {1, 0}, {1, 0}, {-20, 20}, {200, 56}, {1, 0});
            Ref<GameObject> pageRef(p);
            ui.ButtonWith(b, [pageRef, setupRef, to] {
                if (pageRef) pageRef->SetActive(false);
                if (setupRef) setupRef->Next(to);
            });
            ui.Caption(b, Str::Next, 24);
        };
        auto pair = [&](GameObject& p, Str offText, Str onText, Ref<Text>& offLabel, Ref<Text>& onLabel, void (StartSetup::*handler)()) -> Toggle& {
            offLabel = ui.Translated(ui.Element("Off", p, {0.1f, 0.3f}, {0.42f, 0.5f}, {0, 0}, {0, 0}), offText, 24, TextAnchor::MiddleRight);
            GameObject& t = ui.Element("Toggle", p, {0.45f, 0.3f}, {0.55f, 0.5f}, {0, 0}, {0, 0});
            ui.Panel(t, {0.3f, 0.3f, 0.3f, 1});
            onLabel = ui.Translated(ui.Element("On", p, {0.58f, 0.3f}, {0.9f, 0.5f}, {0, 0}, {0, 0}), onText, 24, TextAnchor::MiddleLeft);
            auto& toggle = t.AddComponent<Toggle>();
            toggle.onValueChanged = [setupRef, handler](bool) {
                if (setupRef) ((*setupRef).*handler)();
            };
            return toggle;
        };
        auto slider = [&](GameObject& p, float low, float high, Ref<Text>& value, void (StartSetup::*handler)()) -> Slider& {
            GameObject& o = ui.Element("Slider", p, {0.1f, 0.33f}, {0.75f, 0.45f}, {0, 0}, {0, 0});
            ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
            auto& answer = o.AddComponent<Slider>();
            answer.minValue = low;
            answer.maxValue = high;
            answer.onValueChanged = [setupRef, handler](float) {
                if (setupRef) ((*setupRef).*handler)();
            };
            value = ui.Label(ui.Element("Value", p, {0.78f, 0.3f}, {0.95f, 0.48f}, {0, 0}, {0, 0}), "", 26);
            return answer;
        };
        GameObject& mode = page(0, Str::FlightMode, Str::FlightModeHelp);
        setup.ToggleStableAcro = pair(mode, Str::Stable, Str::Acro, setup.TextStableAcro_off, setup.TextStableAcro_on, &StartSetup::StableAcro);
        nextButton(mode, 1);
        GameObject& height = page(1, Str::HoldHeight, Str::HoldHeightHelp);
        setup.ToggleKeepHeight = pair(height, Str::Off, Str::On, setup.TextKeepHeight_off, setup.TextKeepHeight_on, &StartSetup::KeepHeight);
        nextButton(height, 2);
        GameObject& thrust = page(2, Str::Thrust, Str::ThrustHelp);
        setup.SliderThrust = slider(thrust, 0.5f, 6.0f, setup.TextThrustValue, &StartSetup::SetThrust);
        nextButton(thrust, 3);
        GameObject& rotation = page(3, Str::Rotation, Str::RotationHelp);
        setup.SliderRotation = slider(rotation, 0.2f, 3.0f, setup.TextRotationValue, &StartSetup::SetRotation);
        nextButton(rotation, 4);
        GameObject& stick = page(4, Str::ThrottleStick, Str::ThrottleStick);
        const Str choices[] = {Str::FullRange, Str::Centred, Str::CentredSpring};
        for (int i = 0; i < 3; ++i) {
            GameObject& b = ui.Element("Choice " + std::to_string(i), stick, {0.5f, 1}, {0.5f, 1},
                                       {0, -140.0f - 62.0f * static_cast<float>(i)}, {640, 54}, {0.5f, 1});
            // Choosing the stick ends the wizard; the drone takes the answers on the pad at once.
            ui.ButtonWith(b, [setupRef, wizardRef, canvasRef, i] {
                if (setupRef) setupRef->SetJoysticks(i);
                if (wizardRef) wizardRef->SetActive(false);
                if (canvasRef)
                    if (Game* g = canvasRef->GetComponent<Game>()) g->ReturnToDrones();
            });
            ui.Caption(b, choices[i], 20);
        }
        // Reopening starts from the first page again.
        auto openWizard = [wizardRef] {
            GameObject* w = wizardRef.Get();
            if (!w) return;
            w->SetActive(false);
            for (Transform* child : w->GetTransform().Children()) {
                const std::string& name = child->GetGameObject().GetName();
                if (name.rfind("Wizard Page ", 0) == 0) child->GetGameObject().SetActive(name == "Wizard Page 0");
            }
            w->SetActive(true);
        };

        // Guide pages, from the help button.
        auto& starter = canvasObject.AddComponent<Starter>();
        GameObject& guide = ui.Anchored("Guide 0", canvasObject, {0.5f, 0.5f}, {0, 0}, {760, 260});
        ui.Panel(guide, kPanel);
        ui.Translated(ui.Element("Guide Text", guide, {0, 0.3f}, {1, 1}, {0, 0}, {-40, 0}), Str::HowToFly, 22);
        Ref<GameObject> guideRef(guide);
        GameObject& closeGuide = ui.Element("Close Guide", guide, {0.5f, 0}, {0.5f, 0}, {0, 16}, {200, 54}, {0.5f, 0});
        ui.ButtonWith(closeGuide, [guideRef] {
            if (guideRef) guideRef->SetActive(false);
        });
        ui.Caption(closeGuide, Str::Close, 22);
        guide.SetActive(false);
        starter.Guides.emplace_back(guide);
        Ref<Starter> starterRef(starter);
        helpButton.GetComponent<Button>()->onClick = [starterRef] {
            if (starterRef) starterRef->EnableGuide(0);
        };

        // Nearly the whole screen, in landscape and in portrait alike.
        GameObject& window = ui.Element("Settings Window", canvasObject, {0.02f, 0.02f}, {0.98f, 0.98f}, {0, 0}, {0, 0});
        BuildSettingsWindow(ui, window, settings);
        GameObject& reopen = ui.Element("Open Wizard", window, {0.81f, 0}, {0.99f, 0}, {0, 20}, {0, 40}, {0.5f, 0});
        Ref<GameObject> settingsWindow(window);
        ui.ButtonWith(reopen, [settingsWindow, openWizard] {
            if (settingsWindow) settingsWindow->SetActive(false);
            openWizard();
        });
        ui.Caption(reopen, Str::SetupWizard, 18);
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
}

}  // namespace qd
