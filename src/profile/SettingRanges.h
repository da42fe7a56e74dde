#pragma once

#include <span>
#include <string_view>

namespace qd {

class Preferences;

// The float settings' ranges, which their sliders offer, and the values of the Default preset.
// A drone takes a stored value through here: a value the store lacks or cannot hold as a number
// (a damaged or hand-edited profile) flies as the default, one outside its range as the nearest
// end of it, which is also what the slider shows. A profile with the first-run marker but no
// mass once made a drone of no weight, thrown up at over a hundred metres a second.
class SettingRanges {
public:
    struct Range {
        std::string_view key;
        float min, max;
        float fallback;
    };

    static std::span<const Range> All();
    // Null for a key that is not a float setting.
    static const Range* Find(std::string_view key);
    // The value to fly with, as above; a key without a range is read as it is.
    static float Read(const Preferences& prefs, std::string_view key);
};

}  // namespace qd
