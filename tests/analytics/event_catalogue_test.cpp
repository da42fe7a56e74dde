#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analytics/AnalyticsEvents.h"
#include "analytics/LocationAnalytics.h"
#include "analytics/SearchTeamsTime.h"
#include "content/FlyingScene.h"
#include "content/GameContent.h"
#include "content/StringTables.h"
#include "content/map/MapData.h"
#include "content/map/MapLoader.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/services/MemoryAnalytics.h"
#include "scene/Game.h"
#include "ui/MapOpener.h"

using namespace qd;
namespace E = qd::AnalyticsEvents;

namespace {

// Whether a sent event is this catalogue entry: its name (or, for the entry named after a
// location, a location's name) and its parameter keys in order.
bool Matches(const E::Entry& entry, const AnalyticsEvent& event, const std::vector<std::string>& locations) {
    const bool nameFits = entry.name.empty()
                              ? std::find(locations.begin(), locations.end(), event.name) != locations.end()
                              : event.name == entry.name;
    if (!nameFits) return false;
    std::vector<std::string_view> keys;
    for (std::string_view k : entry.parameters)
        if (!k.empty()) keys.push_back(k);
    if (keys.size() != event.parameters.size()) return false;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (event.parameters[i].first != keys[i]) return false;
    return true;
}

}  // namespace

// The game's own paths, on the real content: maps as locations with their counters, a first run
// that opens a course, the level button, the map menu's loader and the battle search screen.
// Every event they send must stand in the catalogue, and every entry outside battles must be
// sent by one of them.
TEST(EventCatalogue, EveryEventTheGameSendsIsCatalogued) {
    App app;
    auto memory = std::make_unique<MemoryAnalytics>();
    MemoryAnalytics& events = *memory;
    app.SetAnalytics(std::move(memory));
    const std::vector<std::string> locations = RegisterGame(app, DefaultContentDir());
    auto strings = std::make_shared<const StringTables>(LoadStringTables(DefaultContentDir() / "i18n"));
    for (const std::string& name : {std::string("Field"), std::string("Forest")}) {
        std::string file = name;
        std::transform(file.begin(), file.end(), file.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto map = std::make_shared<const MapData>(LoadMap(DefaultContentDir() / "maps" / (file + ".json")));
        app.RegisterScene(name, [map, strings](Scene& scene) {
            BuildFlyingScene(scene, *map, *strings);
            AddLocationAnalytics(scene);
        });
    }
    app.RegisterScene("Menu", [](Scene& scene) { scene.CreateObject("Map Menu").AddComponent<MapOpener>(); });
    app.RegisterScene("Battle search",
                      [](Scene& scene) { scene.CreateObject("Searching").AddComponent<SearchTeamsTime>(); });
    auto frames = [&app](int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(1.0f / 60.0f);
    };

    ASSERT_TRUE(app.LoadScene("Menu"));
    frames(1);
    app.GetActiveScene()->FindComponent<MapOpener>()->OpenLocation("Field");
    frames(1);
    ASSERT_EQ(app.GetActiveScene()->GetName(), "Field");
    frames(11 * 60);
    app.GetActiveScene()->Find("Canvas")->GetComponent<Game>()->LoadLevel("Forest");
    frames(2);
    ASSERT_EQ(app.GetActiveScene()->GetName(), "Forest");
    app.LoadScene("Battle search");
    frames(2);

    std::set<std::size_t> seen;
    for (const AnalyticsEvent& e : events.Events()) {
        bool known = false;
        for (std::size_t i = 0; i < E::Catalogue.size(); ++i) {
            if (!Matches(E::Catalogue[i], e, locations)) continue;
            known = true;
            seen.insert(i);
        }
        std::string keys;
        for (const auto& [key, value] : e.parameters) keys += " " + key;
        EXPECT_TRUE(known) << "not in the catalogue: " << e.name << keys;
    }
    for (std::size_t i = 0; i < E::Catalogue.size(); ++i) {
        const E::Entry& entry = E::Catalogue[i];
        // Battles report the rest of theirs from their own code.
        if (entry.area == E::Area::Battle && entry.parameters[0] != E::Param::searchTeamsTime) continue;
        EXPECT_TRUE(seen.count(i)) << "never sent: " << (entry.name.empty() ? "<a location's name>" : entry.name) << " "
                                   << entry.parameters[0] << " " << entry.parameters[1];
    }
}
