/*
 * Builds the flight display and wires it in two ways. Labels that other code writes are returned
 * in HudRefs, while the speed and tilt figures and the gate arrow are handed to components added
 * here. Elements that move when the screen turns are also given to the canvas's OrientationLayout,
 * with a landscape and a portrait placement. The race labels hang under the lap time, so they move
 * and hide with it. The pictures come from one set that the application keeps.
 */
#include "content/screens/HudBuilder.h"

#include <memory>

#include "content/DiscPicture.h"
#include "content/screens/OrientationLayout.h"
#include "content/screens/UiBuilder.h"
#include "flight/SpeedManager.h"
#include "flight/TiltManager.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "scene/NextGateArrow.h"

namespace qd {

namespace {

// The instruments' pictures, made once per application.
struct HudPictures {
    std::shared_ptr<const Sprite> level = WholePicture("level", MakeLevelPicture(96, 32));
    std::shared_ptr<const Sprite> arrow = WholePicture("gate arrow", MakeArrowPicture(64));
};

constexpr Color kCaption{0.72f, 0.76f, 0.82f, 1.0f};
constexpr float kInstrumentsWidth = 260.0f;

// A figure's name, small and dim beside or above it.
Text& CaptionLabel(UiBuilder& ui, GameObject& o, Str entry, int size, TextAnchor alignment) {
    Text& caption = ui.Translated(o, entry, size, alignment);
    caption.color = kCaption;
    return caption;
}

// Fills one card for two components: SpeedManager gets the upper labels, TiltManager the lower
// pictures and numbers. From the top, the 150 units go to captions (27), speed figures (30), a gap
// (3), pictures (54) and tilt figures (36).
void BuildAttitude(UiBuilder& ui, GameObject& screen, const HudPictures& pictures) {
    // Speed in km/h, climb rate and attitude: the numbers a pilot checks at a glance.
    GameObject& attitude = ui.Anchored("Attitude", screen, {0, 1}, {20, -140}, {kInstrumentsWidth, 150});
    ui.Panel(attitude, kPanel).raycastTarget = false;
    auto& speedometer = attitude.AddComponent<SpeedManager>();
    speedometer.description = "total and vertical speed, in the units the player chose";
    CaptionLabel(ui, ui.Element("Speed Caption", attitude, {0, 0.82f}, {0.4f, 1}, {12, 0}, {-12, 0}), Str::Speed, 15,
                 TextAnchor::MiddleLeft);
    // A plain label, not a translated entry: SpeedManager holds it along with the figures, and
    // "km/h" is its starting text.
    speedometer.unitCaption = ui.Label(ui.Element("Speed Unit", attitude, {0.4f, 0.82f}, {0.6f, 1}, {0, 0}, {0, 0}),
                                       "km/h", 15, TextAnchor::MiddleCenter);
    speedometer.unitCaption->color = kCaption;
    CaptionLabel(ui, ui.Element("Climb Caption", attitude, {0.6f, 0.82f}, {1, 1}, {0, 0}, {-12, 0}), Str::Climb, 15,
                 TextAnchor::MiddleRight);
    speedometer.droneVelocity =
        ui.Label(ui.Element("Speed kmh", attitude, {0, 0.62f}, {0.5f, 0.82f}, {12, 0}, {-12, 0}), "0.00", 22,
                 TextAnchor::MiddleLeft);
    speedometer.droneYVelocity =
        ui.Label(ui.Element("Climb kmh", attitude, {0.5f, 0.62f}, {1, 0.82f}, {0, 0}, {-12, 0}), "0.00", 22,
                 TextAnchor::MiddleRight);
    auto& tilt = attitude.AddComponent<TiltManager>();
    // The first pass builds pitch in the left half, the second builds roll in the right. For roll
    // `from` is 0.5, so the caption spans 0.5 to 0.77, the number 0.77 to 0.93 and the degree sign
    // 0.93 to 1.
    for (int i = 0; i < 2; ++i) {
        const bool pitch = i == 0;
        const float from = pitch ? 0.0f : 0.5f;
        GameObject& picture = ui.Element(pitch ? "Pitch Picture" : "Roll Picture", attitude, {from, 0.24f},
                                         {from + 0.5f, 0.6f}, {0, 0}, {-30, -4});
        auto& image = picture.AddComponent<Image>();
        image.sprite = pictures.level;
        image.preserveAspect = true;
        image.raycastTarget = false;
        CaptionLabel(ui,
                     ui.Element(pitch ? "Pitch Caption" : "Roll Caption", attitude, {from, 0}, {from + 0.27f, 0.24f},
                                {6, 0}, {-6, 0}),
                     pitch ? Str::Pitch : Str::Roll, 15, TextAnchor::MiddleLeft);
        Text& number = ui.Label(ui.Element(pitch ? "Pitch Number" : "Roll Number", attitude, {from + 0.27f, 0},
                                           {from + 0.43f, 0.24f}, {0, 0}, {0, 0}),
                                "0", 18, TextAnchor::MiddleRight);
        ui.Label(ui.Element(pitch ? "Pitch Unit" : "Roll Unit", attitude, {from + 0.43f, 0}, {from + 0.5f, 0.24f},
                            {0, 0}, {0, 0}),
                 "\u00b0", 18, TextAnchor::MiddleLeft)
            .color = kCaption;
        (pitch ? tilt.frontTilt_visual : tilt.sideTilt_visual) = image;
        (pitch ? tilt.frontTilt : tilt.sideTilt) = number;
    }
}

// The lap time, and under it the gate counter, the split and the laps flown: bold writing over
// the view, which a card would cover while no lap runs.
void BuildRace(UiBuilder& ui, GameObject& screen, OrientationLayout& layouts, HudRefs& out) {
    GameObject& raceTime = ui.Anchored("RaceTime", screen, {0.5f, 1}, {0, -20}, {540, 60});
    ui.Label(raceTime, " ", 32).fontStyle = FontStyle::Bold;
    // Between the instruments and the buttons on a landscape screen; below both on a portrait one.
    layouts.Add(*raceTime.GetComponent<RectTransform>(), {{0.5f, 1}, {0.5f, 1}, {0, -20}, {540, 60}, {0.5f, 1}},
                {{0.5f, 1}, {0.5f, 1}, {0, -400}, {540, 60}, {0.5f, 1}});
    // Anchored to the lower edge of the clock with its pivot at the top, so the row hangs from 4
    // to 44 units below the clock. The lap list follows in the same way, from 50 to 160.
    GameObject& details = ui.Element("Race Details", raceTime, {0, 0}, {1, 0}, {0, -4}, {0, 40}, {0.5f, 1});
    out.gateCounter = &ui.Label(ui.Element("Gate Counter", details, {0, 0}, {0.5f, 1}, {14, 0}, {-14, 0}), "", 24,
                                TextAnchor::MiddleLeft);
    out.split =
        &ui.Label(ui.Element("Split", details, {0.5f, 0}, {1, 1}, {-14, 0}, {-14, 0}), "", 26, TextAnchor::MiddleRight);
    out.split->fontStyle = FontStyle::Bold;
    out.lapList = &ui.Label(ui.Element("Lap List", raceTime, {0.25f, 0}, {0.75f, 0}, {0, -50}, {0, 110}, {0.5f, 1}), "",
                            18, TextAnchor::UpperCenter);
    // Hides the clock together with the labels under it, since they are its children.
    raceTime.SetActive(false);
    out.raceTime = &raceTime;
}

}  // namespace

HudRefs BuildHud(UiBuilder& ui, GameObject& screen, GameObject& canvas) {
    HudRefs out;
    auto& pictures = screen.GetScene().GetApp().Keep<HudPictures>("hud pictures");
    OrientationLayout& layouts = OrientationLayout::Of(canvas);
    // Instruments top left, readable over sky and grass alike.
    GameObject& instruments = ui.Anchored("Instruments", screen, {0, 1}, {20, -20}, {kInstrumentsWidth, 110});
    ui.Panel(instruments, kPanel).raycastTarget = false;
    CaptionLabel(ui, ui.Element("Height Caption", instruments, {0, 0.5f}, {0.36f, 1}, {10, 0}, {-10, 0}), Str::Height,
                 15, TextAnchor::MiddleLeft);
    CaptionLabel(ui, ui.Element("Speed Caption", instruments, {0, 0}, {0.36f, 0.5f}, {10, 0}, {-10, 0}), Str::Speed, 15,
                 TextAnchor::MiddleLeft);
    out.height = &ui.Label(ui.Element("HeightText", instruments, {0.36f, 0.5f}, {1, 1}, {0, 0}, {-10, 0}), "-", 30,
                           TextAnchor::MiddleRight);
    out.speed = &ui.Label(ui.Element("SpeedText", instruments, {0.36f, 0}, {1, 0.5f}, {0, 0}, {-10, 0}), "0 km/h", 30,
                          TextAnchor::MiddleRight);
    BuildAttitude(ui, screen, pictures);
    out.ping = &ui.Label(ui.Anchored("Ping", screen, {0, 1}, {20, -300}, {200, 30}), "", 18, TextAnchor::MiddleLeft);

    // The out-of-range warning in the middle of the screen, big and red.
    GameObject& range = ui.Anchored("getBackInRangeText", screen, {0.5f, 1}, {0, -120}, {900, 70});
    // The landscape values repeat those given to Anchored, and Add applies the registered ones at
    // once, so a change made only in the line above would be lost.
    layouts.Add(*range.GetComponent<RectTransform>(), {{0.5f, 1}, {0.5f, 1}, {0, -120}, {900, 70}, {0.5f, 1}},
                {{0.5f, 1}, {0.5f, 1}, {0, -580}, {680, 70}, {0.5f, 1}});
    // Active from the start with empty text, so writing to the label is enough to show the warning
    // on the flying screen.
    out.range = &ui.Label(range, "", 44);
    out.range->color = kWarning;
    out.range->fontStyle = FontStyle::Bold;
    // Under the warning: what happens next, after a crash or out of range.
    GameObject& notice = ui.Anchored("Crash Notice", screen, {0.5f, 1}, {0, -196}, {900, 52});
    // Moves down by the same 460 units as the warning when the screen turns to portrait, from -196
    // to -656, so the gap of 6 units between them stays.
    layouts.Add(*notice.GetComponent<RectTransform>(), {{0.5f, 1}, {0.5f, 1}, {0, -196}, {900, 52}, {0.5f, 1}},
                {{0.5f, 1}, {0.5f, 1}, {0, -656}, {680, 52}, {0.5f, 1}});
    out.crashNotice = &ui.Label(notice, "", 32);
    out.crashNotice->fontStyle = FontStyle::Bold;
    out.crashNotice->raycastTarget = false;

    BuildRace(ui, screen, layouts, out);

    // The way to the lit gate, at the edge of the screen, in the lit gate's colour.
    GameObject& arrowArea = ui.Screen("Gate Arrow", screen, true);
    // Sits on the area, which stays active, while the picture inside it starts hidden. On the
    // picture itself, the component would be inactive along with it.
    auto& pointer = arrowArea.AddComponent<NextGateArrow>();
    // Both anchors are at the centre, so the picture's position is counted from the middle of the
    // area.
    GameObject& arrow = ui.Element("Gate Arrow Picture", arrowArea, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 72});
    auto& arrowImage = arrow.AddComponent<Image>();
    arrowImage.sprite = pictures.arrow;
    arrowImage.color = {1.0f, 0.55f, 0.05f, 0.95f};
    arrowImage.raycastTarget = false;
    arrow.SetActive(false);
    pointer.arrow = arrow;
    return out;
}

}  // namespace qd
