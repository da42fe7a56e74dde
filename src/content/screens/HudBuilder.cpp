#include "content/screens/HudBuilder.h"

#include <memory>

#include "content/DiscPicture.h"
#include "content/screens/UiBuilder.h"
#include "flight/SpeedManager.h"
#include "flight/TiltManager.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace qd {

namespace {

// The tilt instruments' picture, made once per application.
std::shared_ptr<const Sprite>& LevelPicture(App& app) {
    struct Level {
        std::shared_ptr<const Sprite> sprite = WholePicture("level", MakeLevelPicture(96, 32));
    };
    return app.Keep<Level>("tilt level picture").sprite;
}

}  // namespace

HudRefs BuildHud(UiBuilder& ui, GameObject& screen) {
    HudRefs out;
    // Instruments top left, readable over sky and grass alike.
    GameObject& instruments = ui.Anchored("Instruments", screen, {0, 1}, {20, -20}, {260, 110});
    ui.Panel(instruments, kPanel).raycastTarget = false;
    out.height = &ui.Label(ui.Element("HeightText", instruments, {0, 0.5f}, {1, 1}, {12, 0}, {-24, 0}), "-", 30, TextAnchor::MiddleLeft);
    out.speed = &ui.Label(ui.Element("SpeedText", instruments, {0, 0}, {1, 0.5f}, {12, 0}, {-24, 0}), "0 mph", 30, TextAnchor::MiddleLeft);
    // Speed in km/h, climb rate and attitude: the numbers a pilot checks at a glance.
    GameObject& attitude = ui.Anchored("Attitude", screen, {0, 1}, {20, -140}, {260, 128});
    ui.Panel(attitude, kPanel).raycastTarget = false;
    auto& speedometer = attitude.AddComponent<SpeedManager>();
    speedometer.description = "total and vertical speed, km/h";
    speedometer.droneVelocity =
        ui.Label(ui.Element("Speed kmh", attitude, {0, 0.72f}, {0.5f, 1}, {12, 0}, {-12, 0}), "0.00", 22, TextAnchor::MiddleLeft);
    speedometer.droneYVelocity =
        ui.Label(ui.Element("Climb kmh", attitude, {0.5f, 0.72f}, {1, 1}, {0, 0}, {-12, 0}), "0.00", 22, TextAnchor::MiddleRight);
    auto& tilt = attitude.AddComponent<TiltManager>();
    auto& level = LevelPicture(screen.GetScene().GetApp());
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
    out.ping = &ui.Label(ui.Anchored("Ping", screen, {0, 1}, {20, -280}, {200, 30}), "", 18, TextAnchor::MiddleLeft);

    // The out-of-range warning in the middle of the screen, big and red.
    out.range = &ui.Label(ui.Anchored("getBackInRangeText", screen, {0.5f, 1}, {0, -120}, {900, 70}), "", 44);
    out.range->color = kWarning;
    out.range->fontStyle = FontStyle::Bold;

    GameObject& raceTime = ui.Anchored("RaceTime", screen, {0.5f, 1}, {0, -20}, {520, 60});
    ui.Label(raceTime, " ", 34).fontStyle = FontStyle::Bold;
    raceTime.SetActive(false);
    out.raceTime = &raceTime;
    return out;
}

}  // namespace qd
