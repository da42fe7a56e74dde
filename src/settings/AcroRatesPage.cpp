/*
 * Keeps nine sliders, their read-outs and a three-curve picture in step with the acro rates in the
 * preferences. A change goes one way round: it is written to the store, then Refresh reads the
 * store back and hands the result to Show, which fills the controls and ends in Paint. The
 * controls therefore show what the store returns, not what was just dragged. The showing_ flag is
 * up while Show writes the controls, and SliderMoved returns at once during that time.
 */
#include "settings/AcroRatesPage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "settings/CurveVisualizer.h"

namespace qd {

namespace {

std::string Degrees(float value) { return std::to_string(Numeric::RoundToInt(value)) + "\u00b0/s"; }

std::string Expo(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace

const std::array<Color, 3>& AcroRatesPage::AxisColours() {
    static const std::array<Color, 3> colours = {{
        {1.0f, 0.45f, 0.35f, 1.0f},  // pitch
        {0.35f, 1.0f, 0.45f, 1.0f},  // roll
        {0.45f, 0.65f, 1.0f, 1.0f},  // yaw
    }};
    return colours;
}

void AcroRatesPage::OnEnable() { Refresh(); }

void AcroRatesPage::Refresh() { Show(AcroRates::Read(GetApp().GetPreferences())); }

void AcroRatesPage::Show(const AcroRates& rates) {
    // Setting the sliders from code must not read as the player moving them.
    showing_ = true;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const AxisRow& row = axes[i];
        const AxisRates& axis = rates.axes[i];
        if (Slider* s = row.centre.Get()) s->SetValueWithoutNotify(axis.centre);
        if (Slider* s = row.max.Get()) s->SetValueWithoutNotify(axis.max);
        if (Slider* s = row.expo.Get()) s->SetValueWithoutNotify(axis.expo);
        if (Text* t = row.centreValue.Get()) t->SetText(Degrees(axis.centre));
        if (Text* t = row.maxValue.Get()) t->SetText(Degrees(axis.max));
        if (Text* t = row.expoValue.Get()) t->SetText(Expo(axis.expo));
    }
    showing_ = false;
    if (GameObject* note = ownNote.Get()) note->SetActive(!rates.pilots);
    Paint(rates);
}

void AcroRatesPage::SliderMoved() {
    if (showing_) return;
    // Starting from the stored rates, an axis value whose slider is missing keeps what the store
    // holds.
    AcroRates rates = AcroRates::Read(GetApp().GetPreferences());
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const AxisRow& row = axes[i];
        AxisRates& axis = rates.axes[i];
        if (const Slider* s = row.centre.Get()) axis.centre = s->GetValue();
        if (const Slider* s = row.max.Get()) axis.max = s->GetValue();
        if (const Slider* s = row.expo.Get()) axis.expo = s->GetValue();
    }
    AcroRates::Store(GetApp().GetPreferences(), rates);
    Refresh();
}

void AcroRatesPage::Choose(AcroRates::Preset preset) {
    AcroRates::Store(GetApp().GetPreferences(), AcroRates::FromPreset(preset));
    Refresh();
}

void AcroRatesPage::ChooseDronesOwn() {
    AcroRates::StoreDronesOwn(GetApp().GetPreferences());
    Refresh();
}

void AcroRatesPage::Paint(const AcroRates& rates) {
    // Without a background there is neither a size nor a base to draw on, so the last picture
    // stays.
    if (!background) return;
    // All three on one scale, so that a slower axis reads as slower; the fastest fills the height.
    float top = 100.0f;
    // The start at 100 keeps the divisor below above zero even when all rates are zero. With rates
    // topping out at 400, 800 and 600, top is 800, and a curve that reaches 400 ends at half the
    // height.
    for (const AxisRates& axis : rates.axes) top = std::max({top, axis.centre, axis.max});
    // The painter holds its own copies of the background pointer, the rates and top, so it does
    // not reach back into this page when it runs.
    auto texture = std::make_shared<Texture>(
        background->Width(), background->Height(), [background = background, rates, top](Texture& into) {
            into.SetPixels(background->GetPixels());
            // Yaw first, so that pitch, drawn last, shows where the curves meet.
            for (std::size_t i = rates.axes.size(); i-- > 0;) {
                // The loop test lowers i before the body, so i runs 2, 1, 0 here and the unsigned
                // index is not used after it wraps.
                const AxisRates axis = rates.axes[i];
                CurveVisualizer::Paint(
                    into, [axis, top](float t) { return axis.DegreesPerSecond(t) / top; }, AxisColours()[i]);
            }
            into.Apply();
        });
    picture_ = texture;
    if (Image* image = curve.Get()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "rates curve";
        sprite->texture = texture;
        sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->pivot = {0.5f, 0.5f};
        image->sprite = sprite;
    }
}

}  // namespace qd
