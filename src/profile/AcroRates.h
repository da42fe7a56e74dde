#pragma once

#include <array>
#include <cstddef>

namespace qd {

class Preferences;

// One axis of the acro drone's rates, in "actual" rates as flight controllers offer them: the
// rate at centre stick (its slope there), the rate at full stick, and an expo that keeps the
// middle of the stick soft and puts the climb to the maximum near its end.
struct AxisRates {
    float centre = 0.0f;  // deg/s per unit of stick at centre
    float max = 0.0f;     // deg/s at full stick
    float expo = 0.0f;    // 0 to 1

    // For a stick x in -1..1:
    //   rate(x) = centre * x + (max - centre) * x * |x| * ((1 - expo) + expo * x^4)
    // The second term is zero at centre with zero slope, so the centre sensitivity is the slope
    // there, and it reaches 1 at full stick, so full stick is the maximum rate. A maximum below
    // the centre sensitivity counts as equal to it: the rate never falls as the stick goes on.
    float DegreesPerSecond(float stick) const;
};

// The acro drone's rates for pitch, roll and yaw. Until the pilot sets some (`pilots` false) the
// drone flies its own response: its file's strengths, through the response curve, as it always
// has.
struct AcroRates {
    enum Axis { Pitch, Roll, Yaw };

    bool pilots = false;
    std::array<AxisRates, 3> axes{};

    const AxisRates& Of(Axis axis) const { return axes[static_cast<std::size_t>(axis)]; }

    // Through SettingRanges: a damaged or out-of-range value flies as its default or the nearest
    // end of its range.
    static AcroRates Read(const Preferences& prefs);
    // Stores all three axes and switches the pilot's rates on.
    static void Store(Preferences& prefs, const AcroRates& rates);
    // The drone's own response back; the stored values stay for the next time.
    static void StoreDronesOwn(Preferences& prefs);

    // Rate profiles pilots commonly fly.
    enum class Preset { Beginner, Freestyle, Race };
    static AcroRates FromPreset(Preset preset);
};

}  // namespace qd
