/*
 * Builds a card with two vertical bars, one for the throttle stick and one for the motors, and
 * gives their images to a JoystickThrottleManager on the card. An AcroPanelSwitch on the
 * surrounding holder is handed the card as its panel, and the card starts hidden.
 */
#include "content/screens/ThrottleBarsBuilder.h"

#include "content/screens/UiBuilder.h"
#include "flight/AcroPanelSwitch.h"
#include "flight/JoystickThrottleManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

namespace {

// Serves both as the track's height and as the manager's maxHeight; if the two differed, a full
// bar would not end at the top of its track.
constexpr float kBarHeight = 150.0f;
constexpr float kBarWidth = 26.0f;
const Color kTrack{1.0f, 1.0f, 1.0f, 0.12f};
const Color kStickColour{0.9f, 0.92f, 0.95f, 1.0f};
const Color kMotorColour{1.0f, 0.62f, 0.15f, 1.0f};

}  // namespace

GameObject& BuildThrottleBars(UiBuilder& ui, GameObject& screen) {
    // The switch stays on the screen while the card it shows comes and goes.
    GameObject& holder = ui.Anchored("Throttle Bars Holder", screen, {0.5f, 0}, {0, 20}, {150, 210});
    GameObject& card = ui.Element("Throttle Bars", holder, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    ui.Panel(card, kPanel).raycastTarget = false;
    auto& manager = card.AddComponent<JoystickThrottleManager>();
    manager.description = "throttle stick and motor throttle of the acro drone";
    manager.maxHeight = kBarHeight;
    auto bar = [&](const char* name, float x, Color colour, Str caption) -> Image& {
        // An empty track shows where full is; the bar grows up from its foot.
        GameObject& track =
            ui.Anchored(std::string(name) + " Track", card, {0.5f, 0}, {x, 36}, {kBarWidth, kBarHeight});
        ui.Panel(track, kTrack).raycastTarget = false;
        // Starts at height 0 with its pivot on the bottom edge, so added height goes upwards only.
        // Its foot is at 36, like the track's, and a full bar ends at 36 + 150 = 186 on the card's
        // 210.
        GameObject& fill = ui.Element(name, card, {0.5f, 0}, {0.5f, 0}, {x, 36}, {kBarWidth, 0}, {0.5f, 0});
        Image& image = ui.Panel(fill, colour);
        image.raycastTarget = false;
        ui.Translated(
            ui.Element(std::string(name) + " Caption", card, {0.5f, 0}, {0.5f, 0}, {x, 8}, {70, 26}, {0.5f, 0}),
            caption, 16);
        return image;
    };
    // Offsets of -34 and 34 with bars 26 wide leave 42 between their inner edges.
    manager.joystickYAxis = bar("Stick Bar", -34.0f, kStickColour, Str::Stick);
    manager.motorThrottle = bar("Motor Bar", 34.0f, kMotorColour, Str::Motors);
    holder.AddComponent<AcroPanelSwitch>().panel = card;
    card.SetActive(false);
    return card;
}

}  // namespace qd
