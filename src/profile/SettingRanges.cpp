#include "profile/SettingRanges.h"

#include <array>
#include <cmath>

#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

namespace K = PrefKeys;

// Every preset's value lies inside with room on both sides.
constexpr std::array<SettingRanges::Range, 23> kRanges = {{
    {K::SliderThrottle, 0.5f, 6.0f, 1.7f},
    {K::SliderPitch, 0.2f, 3.0f, 1.0f},
    {K::SliderRoll, 0.2f, 3.0f, 1.0f},
    {K::SliderYaw, 0.2f, 3.0f, 1.0f},
    {K::SliderCameraTilt, 0.0f, 60.0f, 20.0f},
    {K::SliderCurveKey1, -1.0f, 2.0f, -0.03f},
    {K::SliderCurveKey2, 0.0f, 3.0f, 1.819535f},
    {K::SliderMaxDroneTilt, 10.0f, 60.0f, 30.0f},
    {K::SliderAngularDragAmount, 1.0f, 40.0f, 23.0f},
    {K::SliderMass, 0.2f, 2.0f, 0.6f},
    // The player's mix: a profile that never chose hears everything.
    {K::SoundMasterVolume, 0.0f, 1.0f, 1.0f},
    {K::SoundMotorsVolume, 0.0f, 1.0f, 1.0f},
    {K::SoundEffectsVolume, 0.0f, 1.0f, 1.0f},
    // The acro drone's rates. The defaults are the drone's own response without the response
    // curve: its file's 12.5 and 8.7 rad/s added per step, held back by its angular drag of 25/s
    // at 50 steps a second, settle at 12.5 and 8.7 rad/s, straight in the stick.
    {K::AcroPitchCentre, 10.0f, 1000.0f, 716.2f},
    {K::AcroPitchMax, 100.0f, 1800.0f, 716.2f},
    {K::AcroPitchExpo, 0.0f, 1.0f, 0.0f},
    {K::AcroRollCentre, 10.0f, 1000.0f, 716.2f},
    {K::AcroRollMax, 100.0f, 1800.0f, 716.2f},
    {K::AcroRollExpo, 0.0f, 1.0f, 0.0f},
    {K::AcroYawCentre, 10.0f, 1000.0f, 498.5f},
    {K::AcroYawMax, 100.0f, 1800.0f, 498.5f},
    {K::AcroYawExpo, 0.0f, 1.0f, 0.0f},
    // The racing drone's lens as it always was.
    {K::SliderFieldOfView, 90.0f, 130.0f, 110.0f},
}};

}  // namespace

std::span<const SettingRanges::Range> SettingRanges::All() { return kRanges; }

const SettingRanges::Range* SettingRanges::Find(std::string_view key) {
    for (const Range& r : kRanges)
        if (r.key == key) return &r;
    return nullptr;
}

float SettingRanges::Read(const Preferences& prefs, std::string_view key) {
    const float stored = prefs.GetFloat(key);
    const Range* range = Find(key);
    if (!range) return stored;
    if (!prefs.HasKey(key) || !std::isfinite(stored)) return range->fallback;
    return Numeric::Clamp(stored, range->min, range->max);
}

}  // namespace qd
