#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class App;
class Preferences;

// The drone the player flies offline, kept in the store: the racing drone with its stable and
// acro modes, or the drone that carries the separate acro model. Battles always fly the
// racing drone.
class DroneChoice {
public:
    static constexpr std::string_view Racing = "Racing";
    static constexpr std::string_view Acro = "Acro";
    static constexpr std::string_view RacingTemplate = "Racing Drone";
    static constexpr std::string_view AcroTemplate = "Acro Drone";

    // "Racing" or "Acro" in any letter case, or the full name of either template.
    static std::optional<std::string_view> Parse(std::string_view name);
    // Racing unless the store holds a choice it knows.
    static std::string_view Stored(const Preferences& prefs);
    static void Store(Preferences& prefs, std::string_view choice);
    static std::string_view TemplateOf(std::string_view choice);

    // The drones the content lists, each a file: the two above and any other. An app whose
    // content listed none knows the two above.
    struct Listed {
        std::string choice;
        std::string templateName;
        bool acroModel = false;
    };
    static void List(App& app, Listed drone);
    static const std::vector<Listed>& AllListed(App& app);
    // A listed drone's choice or template name, in any letter case.
    static std::optional<std::string> Parse(App& app, std::string_view name);
    // The stored choice when it names a listed drone, else Racing.
    static const Listed& Stored(App& app);
    static void Store(App& app, std::string_view choice);
};

}  // namespace qd
