/*
 * Turns drone names into choices and keeps the chosen one in the preferences. Two groups of
 * functions share one stored key: those taking Preferences know just Racing and Acro, while those
 * taking the App work over a list kept in the app, which List extends and AllListed reads.
 */
#include "flight/DroneChoice.h"

#include <cctype>

#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

constexpr std::string_view kListName = "listed drones";

struct ListedDrones {
    std::vector<DroneChoice::Listed> drones;
    bool fromContent = false;
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // and a plain char may be negative.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// The result views one of the class constants and not `name`, so it stays valid after the caller's
// string is gone.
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

std::string_view DroneChoice::TemplateOf(std::string_view choice) {
    return choice == Acro ? AcroTemplate : RacingTemplate;
}

void DroneChoice::List(App& app, Listed drone) {
    ListedDrones& listed = app.Keep<ListedDrones>(kListName);
    // The two a bare app knows give way to what the content lists.
    if (!listed.fromContent) listed.drones.clear();
    listed.fromContent = true;
    // Adding an entry may move the others in memory, so a reference obtained from AllListed or
    // Stored must not be kept across this call.
    listed.drones.push_back(std::move(drone));
}

const std::vector<DroneChoice::Listed>& DroneChoice::AllListed(App& app) {
    ListedDrones& listed = app.Keep<ListedDrones>(kListName);
    // Filling in the pair here means the result is never empty, which the last fallback in Stored
    // relies on.
    if (listed.drones.empty()) {
        listed.drones.push_back({std::string(Racing), std::string(RacingTemplate), false});
        listed.drones.push_back({std::string(Acro), std::string(AcroTemplate), true});
    }
    return listed.drones;
}

std::optional<std::string> DroneChoice::Parse(App& app, std::string_view name) {
    for (const Listed& d : AllListed(app))
        if (SameLetters(name, d.choice) || SameLetters(name, d.templateName)) return d.choice;
    return std::nullopt;
}

const DroneChoice::Listed& DroneChoice::Stored(App& app) {
    const std::vector<Listed>& all = AllListed(app);
    // Only the exact stored words count: a damaged value flies the drone everyone starts with.
    const std::string& stored = app.GetPreferences().GetString(PrefKeys::Drone);
    for (const Listed& d : all)
        if (d.choice == stored) return d;
    // Content may list drones without a Racing entry; the first listed drone is then the answer.
    for (const Listed& d : all)
        if (d.choice == Racing) return d;
    return all.front();
}

void DroneChoice::Store(App& app, std::string_view choice) {
    for (const Listed& d : AllListed(app)) {
        if (d.choice != choice) continue;
        app.GetPreferences().SetString(PrefKeys::Drone, choice);
        return;
    }
    // A choice missing from the list is narrowed to the two constants: Acro is stored as Acro, and
    // a name such as "Glider" as Racing.
    Store(app.GetPreferences(), choice);
}

}  // namespace qd
