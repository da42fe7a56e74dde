#pragma once

#include <array>
#include <string_view>

namespace qd {

class App;

// What a map's plant placeholders of kind 1, 2 and 3 become.
inline constexpr std::array<std::string_view, 3> kPlantTemplates{"Pine", "Broadleaf Tree", "Bush"};

// Registers the plants: unit-sized with their origin at the foot, so that the placeholder's
// scale gives the size, each with a collider a drone crashes into.
void RegisterSceneryTemplates(App& app);

}  // namespace qd
