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
constexpr std::array<SettingRanges::Range, 11> kRanges = {{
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
