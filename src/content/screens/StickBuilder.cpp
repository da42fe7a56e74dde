#include "content/screens/StickBuilder.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/DiscPicture.h"
#include "content/screens/UiBuilder.h"
#include "controls/OnScreenStick.h"
#include "controls/StickTouchArea.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextPicture.h"
#include "ui/IgnoreUiRaycastWhenInactive.h"

namespace qd {

namespace {

// The string-table entry naming the command a virtual axis carries.
std::size_t CommandName(std::string_view axis) {
    if (axis == "IK") return static_cast<std::size_t>(Str::Throttle);
    if (axis == "RotateLeftRight") return static_cast<std::size_t>(Str::Yaw);
    if (axis == "ForwardBackward") return static_cast<std::size_t>(Str::Pitch);
    return static_cast<std::size_t>(Str::Roll);
}

// The round pictures of the sticks, made once per application.
struct DiscPictures {
    std::shared_ptr<const Sprite> disc = WholePicture("disc", MakeDiscPicture(128));
    std::shared_ptr<const Sprite> ring = WholePicture("ring", MakeDiscPicture(256, 0.93f));
};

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
                sprite->rect = {0, 0, static_cast<float>(sprite->texture->Width()),
                                static_cast<float>(sprite->texture->Height())};
            }
            slot = sprite;
        }
        return slot;
    }

private:
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

// One stick: a touch area bottom left or right, its knob in the middle.
OnScreenStick& BuildStick(UiBuilder& ui, GameObject& parent, OnScreenStick::JoystickLocation side,
                          CaptionPictures& captions) {
    const bool left = side == OnScreenStick::JoystickLocation::Left;
    const Vector2 anchor{left ? 0.0f : 1.0f, 0.0f};
    auto& discs = parent.GetScene().GetApp().Keep<DiscPictures>("stick pictures");
    GameObject& area = ui.Element(left ? "Left Stick" : "Right Stick", parent, anchor, anchor,
                                  {left ? 185.0f : -185.0f, 165.0f}, {270, 270});
    Image& ring = ui.Panel(area, {1, 1, 1, 0.22f});
    ring.sprite = discs.ring;
    GameObject& knob =
        ui.Element(left ? "Left Knob" : "Right Knob", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
    ui.Panel(knob, {1, 1, 1, 0.7f}).sprite = discs.disc;
    auto& stick = knob.AddComponent<OnScreenStick>();
    stick.joystickLocation = side;
    area.AddComponent<StickTouchArea>().j = stick;
    // A stick takes touches only while it is shown with its screen.
    area.AddComponent<IgnoreUiRaycastWhenInactive>();
    // What the stick does in the current mode, on a dark card so that it reads over a bright sky.
    GameObject& card =
        ui.Element(left ? "Left Caption Card" : "Right Caption Card", area, {0.5f, 1}, {0.5f, 1}, {0, 34}, {250, 58});
    ui.Panel(card, {0.05f, 0.07f, 0.1f, 0.6f}).raycastTarget = false;
    GameObject& caption = ui.Element(left ? "Left Caption" : "Right Caption", card, {0, 0}, {1, 1}, {0, 0}, {-12, -8});
    auto& captionImage = caption.AddComponent<Image>();
    captionImage.raycastTarget = false;
    captionImage.preserveAspect = true;
    stick.JText = captionImage;
    // Caption pictures per mode and language column (English, Russian, Indonesian, Portuguese):
    // what the stick's up-down and left-right movements do in that mode.
    const StringTables& strings = ui.Strings();
    const std::vector<std::string>* columns[] = {&strings.English, &strings.Russian, &strings.Indonesian,
                                                 &strings.Portuguese};
    const char* codes[] = {"en", "ru", "id", "pt"};
    OnScreenStick::Captions* modes[] = {&stick.modeSprite1, &stick.modeSprite2, &stick.modeSprite3, &stick.modeSprite4};
    for (int m = 1; m <= 4; ++m) {
        const OnScreenStick::AxisNames axes = OnScreenStick::AxesOf(m, side);
        for (int column = 0; column < 4; ++column) {
            const std::vector<std::string>& table = *columns[column];
            // Up-down first, then left-right, as the pilot reads the stick.
            const std::string text = table[CommandName(axes.vertical)] + " / " + table[CommandName(axes.horizontal)];
            const std::string name =
                std::string("sticks/mode") + std::to_string(m) + (left ? "_left_" : "_right_") + codes[column];
            modes[m - 1]->push_back(captions.Get(name, text));
        }
    }
    return stick;
}

}  // namespace

StickRefs BuildScreenSticks(UiBuilder& ui, GameObject& screen) {
    auto& captions = screen.GetScene().GetApp().Keep<CaptionPictures>("stick captions");
    StickRefs out;
    out.left = &BuildStick(ui, screen, OnScreenStick::JoystickLocation::Left, captions);
    out.right = &BuildStick(ui, screen, OnScreenStick::JoystickLocation::Right, captions);
    return out;
}

}  // namespace qd
