#include "profile/AcroRates.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"

namespace qd {

namespace {

namespace K = PrefKeys;

struct AxisKeys {
    std::string_view centre, max, expo;
};

constexpr std::array<AxisKeys, 3> kKeys = {{
    {K::AcroPitchCentre, K::AcroPitchMax, K::AcroPitchExpo},
    {K::AcroRollCentre, K::AcroRollMax, K::AcroRollExpo},
    {K::AcroYawCentre, K::AcroYawMax, K::AcroYawExpo},
}};

}  // namespace

float AxisRates::DegreesPerSecond(float stick) const {
    const float x = Numeric::Clamp(stick, -1.0f, 1.0f);
    const float x2 = x * x;
    const float shaped = x * std::fabs(x) * ((1.0f - expo) + expo * x2 * x2);
    return centre * x + std::max(0.0f, max - centre) * shaped;
}

AcroRates AcroRates::Read(const Preferences& prefs) {
    AcroRates rates;
    rates.pilots = prefs.GetInt(K::AcroRates) == 1;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        rates.axes[i].centre = SettingRanges::Read(prefs, kKeys[i].centre);
        rates.axes[i].max = SettingRanges::Read(prefs, kKeys[i].max);
        rates.axes[i].expo = SettingRanges::Read(prefs, kKeys[i].expo);
    }
    return rates;
}

void AcroRates::Store(Preferences& prefs, const AcroRates& rates) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        prefs.SetFloat(kKeys[i].centre, rates.axes[i].centre);
        prefs.SetFloat(kKeys[i].max, rates.axes[i].max);
        prefs.SetFloat(kKeys[i].expo, rates.axes[i].expo);
    }
    prefs.SetInt(K::AcroRates, 1);
}

void AcroRates::StoreDronesOwn(Preferences& prefs) { prefs.SetInt(K::AcroRates, -1); }

AcroRates AcroRates::FromPreset(Preset preset) {
    AcroRates r;
    r.pilots = true;
    switch (preset) {
        case Preset::Beginner:
            // Slow and soft: a pilot still finding the stick's middle.
            r.axes = {{{100.0f, 400.0f, 0.2f}, {100.0f, 400.0f, 0.2f}, {100.0f, 300.0f, 0.2f}}};
            break;
        case Preset::Freestyle:
            // A calm centre for lines, a fast end for flips and rolls.
            r.axes = {{{180.0f, 800.0f, 0.5f}, {180.0f, 800.0f, 0.5f}, {160.0f, 600.0f, 0.3f}}};
            break;
        case Preset::Race:
            // Sharp at centre for gate lines, a low top and nearly straight: nothing to relearn
            // between a small correction and a big one.
            r.axes = {{{300.0f, 600.0f, 0.1f}, {300.0f, 600.0f, 0.1f}, {250.0f, 450.0f, 0.0f}}};
            break;
    }
    return r;
}

}  // namespace qd
