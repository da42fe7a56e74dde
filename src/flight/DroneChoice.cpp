#include "flight/DroneChoice.h"

#include <cctype>

#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> DroneChoice::Parse(std::string_view name) {
    if (SameLetters(name, Racing) || SameLetters(name, RacingTemplate)) return Racing;
    if (SameLetters(name, Acro) || SameLetters(name, AcroTemplate)) return Acro;
    return std::nullopt;
}

std::string_view DroneChoice::Stored(const Preferences& prefs) {
    // Only the exact stored words count: a damaged value flies the drone everyone starts with.
    return prefs.GetString(PrefKeys::Drone) == Acro ? Acro : Racing;
}

void DroneChoice::Store(Preferences& prefs, std::string_view choice) {
    prefs.SetString(PrefKeys::Drone, choice == Acro ? Acro : Racing);
}

std::string_view DroneChoice::TemplateOf(std::string_view choice) { return choice == Acro ? AcroTemplate : RacingTemplate; }

}  // namespace qd
