/*
 * Fills one settings page from two constant tables, then adds a live frame-rate row by hand. The
 * row builder makes the controls, connects them to the settings controller and records them in the
 * window's shared refs. The column's height is known only after the last row, so its layout for
 * both screen orientations is registered at the end.
 */
#include "content/screens/SoundDisplayPageBuilder.h"

#include "content/screens/OrientationLayout.h"
#include "content/screens/SettingsRowBuilder.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"
#include "settings/FrameRateReadout.h"

namespace qd {

namespace {

using Refs = SettingsWindowRefs;

// Table order is the order on the page. The member pointer in each line names the field of the
// refs that receives that row's controls.
constexpr RangeRow kVolumes[] = {
    {"Master Volume", Str::MasterVolume, PrefKeys::SoundMasterVolume, 25, &Refs::masterVolume, true, "%"},
    {"Motors Volume", Str::MotorsVolume, PrefKeys::SoundMotorsVolume, 26, &Refs::motorsVolume, true, "%"},
    {"Effects Volume", Str::EffectsVolume, PrefKeys::SoundEffectsVolume, 27, &Refs::effectsVolume, true, "%"},
};

constexpr ChoiceRow kChoices[] = {
    {"Mute", Str::Mute, 24, &Refs::mute, Str::Off, Str::On},
    {"Frame Rate", Str::FrameRate, 28, &Refs::frameRate, Str::Off, Str::On},
};

}  // namespace

void BuildSoundDisplayPage(UiBuilder& ui, GameObject& page, SettingsPageContext& context) {
    Refs& out = context.refs;
    // One column where the flight page has its rows; a portrait screen gives it the whole width.
    GameObject& rows = ui.Element("Sound Rows", page, {0, 1}, {0.62f, 1}, {0, 0}, {-20, 0}, {0.5f, 1});
    SettingsRowBuilder builder(ui, rows, context.controller);
    for (const RangeRow& line : kVolumes) builder.Range(line, out);
    for (const ChoiceRow& line : kChoices) builder.Choice(line, out);

    // Counted only while the page is shown: it costs a flight nothing.
    GameObject& now = builder.Row("Frame Rate Now", Str::FrameRateNow);
    // The number ends at 0.5 of the row, right-aligned, and the unit starts at 0.52, left-aligned,
    // so they stay side by side however many digits there are.
    Text& number = ui.Label(ui.Element("Frame Rate Now Value", now, {0.38f, 0}, {0.5f, 1}, {0, 0}, {0, 0}), "-", 18,
                            TextAnchor::MiddleRight);
    Text& unit = ui.Translated(ui.Element("Frame Rate Now Unit", now, {0.52f, 0}, {0.78f, 1}, {0, 0}, {0, 0}),
                               Str::FramesPerSecond, 17, TextAnchor::MiddleLeft);
    unit.color = {0.75f, 0.78f, 0.82f, 1};
    now.AddComponent<FrameRateReadout>().number = number;
    out.frameRateNow = &number;

    // Read this after the last row, or the column comes out too short. On a page 1000 wide the
    // first layout is 620 - 20 = 600 across and the portrait one 1000 - 30 = 970.
    const float height = builder.Height();
    OrientationLayout::Of(context.canvas)
        .Add(*rows.GetComponent<RectTransform>(), {{0, 1}, {0.62f, 1}, {0, 0}, {-20, height}, {0.5f, 1}},
             {{0, 1}, {1, 1}, {0, 0}, {-30, height}, {0.5f, 1}});
}

}  // namespace qd
