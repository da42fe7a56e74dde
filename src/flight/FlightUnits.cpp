/*
 * Turns metres and metres per second into label text: the stored choice picks a system, and the
 * number and its unit name are both derived from that one value, so callers must pass the same
 * system throughout.
 */
#include "flight/FlightUnits.h"

#include "platform/core/DecimalText.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {
constexpr float kKilometresAnHour = 3.6f;
// One mph is 0.44704 m/s, so 10 m/s becomes about 22.37 mph.
constexpr float kMilesAnHour = 1.0f / 0.44704f;  // a mile is exactly 1609.344 m
constexpr float kFeet = 1.0f / 0.3048f;
}  // namespace

FlightUnits::System FlightUnits::Chosen(const Preferences& prefs) {
    return prefs.GetInt(PrefKeys::ToggleImperialUnits) == 1 ? System::Imperial : System::Metric;
}

float FlightUnits::Speed(float metresPerSecond, System system) {
    return metresPerSecond * (system == System::Imperial ? kMilesAnHour : kKilometresAnHour);
}

const char* FlightUnits::SpeedUnit(System system) { return system == System::Imperial ? "mph" : "km/h"; }

float FlightUnits::Length(float metres, System system) { return system == System::Imperial ? metres * kFeet : metres; }

const char* FlightUnits::LengthUnit(System system) { return system == System::Imperial ? "ft" : "m"; }

std::string FlightUnits::SpeedLabel(float metresPerSecond, System system) {
    // Rounding comes after the conversion; rounding the m/s first would magnify the error by the
    // factor.
    return std::to_string(Numeric::RoundToInt(Speed(metresPerSecond, system))) + " " + SpeedUnit(system);
}

std::string FlightUnits::HeightLabel(float metres, System system) {
    // 3.81 m in imperial gives "12.5 ft.".
    return DecimalText::Format(Length(metres, system), 1) + " " + LengthUnit(system) + ".";
}

}  // namespace qd
