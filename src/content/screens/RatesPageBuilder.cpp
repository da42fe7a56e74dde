/*
 * Fills a page with three groups of sliders, one group per axis, a curve picture beside them and a
 * strip of preset buttons above. Two tables drive the rows: each pairing of an axis and a value
 * makes a slider and a label, whose references are stored in the page component's axes array.
 * Moving a slider calls SliderMoved on that component without passing the value, and a preset
 * button calls one of its choose methods, so the component is where both paths meet.
 */
#include "content/screens/RatesPageBuilder.h"

#include <string>

#include "content/CurveBackground.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "settings/AcroRatesPage.h"

namespace qd {

namespace {

struct ValueRow {
    const char* name;
    Str caption;
    // Members of an axis row rather than objects, so one table entry serves all three axes: the
    // loop applies it to the row of the axis it is building.
    Ref<Slider> AcroRatesPage::AxisRow::*slider;
    Ref<Text> AcroRatesPage::AxisRow::*value;
    float min, max;
};

// The sliders offer what SettingRanges keeps; a stored value outside is shown at the end.
constexpr ValueRow kValues[] = {
    {"Centre", Str::RateCentre, &AcroRatesPage::AxisRow::centre, &AcroRatesPage::AxisRow::centreValue, 10.0f, 1000.0f},
    {"Max", Str::RateMax, &AcroRatesPage::AxisRow::max, &AcroRatesPage::AxisRow::maxValue, 100.0f, 1800.0f},
    {"Expo", Str::RateExpo, &AcroRatesPage::AxisRow::expo, &AcroRatesPage::AxisRow::expoValue, 0.0f, 1.0f},
};

struct AxisLine {
    const char* name;
    Str caption;
};

// The position here is also the index into the component's axes and AxisColours, so reordering the
// entries would bind sliders and colours to another axis.
constexpr AxisLine kAxes[] = {{"Pitch", Str::Pitch}, {"Roll", Str::Roll}, {"Yaw", Str::Yaw}};

constexpr float kRowPitch = 28.0f;
constexpr float kRowHeight = 26.0f;

}  // namespace

AcroRatesPage& BuildRatesPage(UiBuilder& ui, GameObject& page) {
    auto& rates = page.AddComponent<AcroRatesPage>();
    const Ref<AcroRatesPage> ref(rates);

    // Twelve rows are three axes with a title and three values each, 12 * 28 = 336 high; a new
    // axis or value needs this number changed too.
    GameObject& rows = ui.Element("Rates Rows", page, {0, 1}, {0.56f, 1}, {0, -48}, {-20, 12 * kRowPitch}, {0.5f, 1});
    // Runs downwards from the top: Pitch's title is at 0, its values at -28, -56 and -84, and
    // Roll's title at -112.
    float y = 0.0f;
    for (std::size_t a = 0; a < std::size(kAxes); ++a) {
        const std::string axisName = std::string("Rates ") + kAxes[a].name;
        GameObject& title = ui.Element(axisName, rows, {0, 1}, {1, 1}, {0, y}, {0, kRowHeight}, {0.5f, 1});
        Text& caption = ui.Translated(ui.Element(axisName + " Caption", title, {0, 0}, {0.36f, 1}, {0, 0}, {0, 0}),
                                      kAxes[a].caption, 19, TextAnchor::MiddleRight);
        caption.fontStyle = FontStyle::Bold;
        caption.color = AcroRatesPage::AxisColours()[a];
        y -= kRowPitch;
        for (const ValueRow& line : kValues) {
            const std::string name = axisName + " " + line.name;
            GameObject& r = ui.Element(name, rows, {0, 1}, {1, 1}, {0, y}, {0, kRowHeight}, {0.5f, 1});
            y -= kRowPitch;
            ui.Translated(ui.Element(name + " Caption", r, {0, 0}, {0.36f, 1}, {0, 0}, {0, 0}), line.caption, 18,
                          TextAnchor::MiddleRight);
            GameObject& sliderObject = ui.Element(name + " Slider", r, {0.38f, 0.2f}, {0.8f, 0.8f}, {0, 0}, {0, 0});
            ui.Panel(sliderObject, {0.3f, 0.3f, 0.3f, 1});
            auto& slider = sliderObject.AddComponent<Slider>();
            slider.minValue = line.min;
            slider.maxValue = line.max;
            // Centre and Max move in whole steps; Expo runs from 0 to 1, where whole steps would
            // leave only its two ends.
            slider.wholeNumbers = line.max > 1.0f;
            slider.onValueChanged = [ref](float) {
                if (ref) ref->SliderMoved();
            };
            GameObject& value = ui.Element(name + " Value", r, {0.81f, 0}, {1, 1}, {0, 0}, {0, 0});
            AcroRatesPage::AxisRow& row = rates.axes[a];
            row.*(line.slider) = slider;
            row.*(line.value) = ui.Label(value, "", 18, TextAnchor::MiddleLeft);
        }
    }

    GameObject& curve = ui.Element("Rates Curve", page, {0.58f, 1}, {0.98f, 1}, {0, -60}, {0, 300}, {0.5f, 1});
    auto& curveImage = curve.AddComponent<Image>();
    curveImage.raycastTarget = false;
    curveImage.preserveAspect = true;
    rates.curve = curveImage;
    rates.background = MakeCurveBackground();
    GameObject& note = ui.Element("Rates Own Note", page, {0.58f, 1}, {0.98f, 1}, {0, -372}, {0, 90}, {0.5f, 1});
    ui.Translated(note, Str::DronesOwnRatesNote, 18).color = {0.75f, 0.78f, 0.82f, 1};
    rates.ownNote = note;

    struct PresetButton {
        const char* name;
        Str caption;
        // Takes the page as an argument, so the table holds no reference; the click handler
        // supplies the page once its Ref has been tested.
        std::function<void(AcroRatesPage&)> choose;
    };
    const PresetButton presets[] = {
        {"Rates Beginner", Str::Beginner, [](AcroRatesPage& p) { p.Choose(AcroRates::Preset::Beginner); }},
        {"Rates Freestyle", Str::Freestyle, [](AcroRatesPage& p) { p.Choose(AcroRates::Preset::Freestyle); }},
        {"Rates Race", Str::Race, [](AcroRatesPage& p) { p.Choose(AcroRates::Preset::Race); }},
        {"Rates Drones Own", Str::DronesOwnRates, [](AcroRatesPage& p) { p.ChooseDronesOwn(); }},
    };
    // Across the top of the page: the window's own presets hold its bottom edge.
    float x = 0.0f;
    // Each button takes a fifth of the width less a margin: 0.01 to 0.19, 0.21 to 0.39 and so on,
    // the fourth ending at 0.79.
    for (const PresetButton& p : presets) {
        GameObject& b = ui.Element(p.name, page, {x + 0.01f, 1}, {x + 0.19f, 1}, {0, -4}, {0, 36}, {0.5f, 1});
        // The function is copied into the handler because the presets array is gone once this
        // function returns.
        ui.ButtonWith(b, [ref, choose = p.choose] {
            if (ref) choose(*ref);
        });
        ui.Caption(b, p.caption, 18);
        x += 0.2f;
    }
    return rates;
}

}  // namespace qd
