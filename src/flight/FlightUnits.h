#pragma once

#include <string>

namespace qd {

class Preferences;

// The units the instruments read in, as the player chose them: metric (the default) or
// imperial. Every figure a label shows is converted and named with the same choice.
class FlightUnits {
public:
    enum class System { Metric = 0, Imperial = 1 };

    // From the stored "ToggleImperialUnits": 1 is imperial, anything else metric.
    static System Chosen(const Preferences& prefs);

    // km/h or mph.
    static float Speed(float metresPerSecond, System system);
    static const char* SpeedUnit(System system);
    // m or ft.
    static float Length(float metres, System system);
    static const char* LengthUnit(System system);

    // The flight model's speed label: the converted speed rounded half to even, then its unit
    // ("36 km/h", "22 mph").
    static std::string SpeedLabel(float metresPerSecond, System system);
    // The flight model's height label: one decimal, its unit and a full stop ("12.5 m.").
    static std::string HeightLabel(float metres, System system);
};

}  // namespace qd
