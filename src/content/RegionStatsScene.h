#pragma once

#include <string_view>

namespace qd {

class App;
class Scene;
struct StringTables;

// The scene of the region statistics screen.
inline constexpr std::string_view kRegionStatsScene = "Region Stats";

// One card per region in two rows of six, the totals line below them, a way back at the top.
void BuildRegionStatsScene(Scene& scene, const StringTables& strings);

// Opens the screen from a flying scene; its back button returns to `returnScene`.
void OpenRegionStats(App& app, std::string_view returnScene);

}  // namespace qd
