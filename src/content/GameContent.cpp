#include "content/GameContent.h"

#include <memory>

#include "content/DroneTemplate.h"
#include "content/FlyingScene.h"
#include "content/RegionStatsScene.h"
#include "content/StringTables.h"
#include "content/map/MapData.h"
#include "content/map/MapLoader.h"
#include "platform/core/App.h"

namespace qd {

std::filesystem::path DefaultContentDir() {
#ifdef QD_DEFAULT_CONTENT_DIR
    return QD_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

std::vector<std::string> RegisterGame(App& app, const std::filesystem::path& contentDir) {
    RegisterDroneTemplates(app, LoadDroneTemplate(contentDir / "drones" / "racing_drone.json"));
    RegisterAcroDroneTemplate(app, LoadAcroDroneTemplate(contentDir / "drones" / "acro_drone.json"));
    auto strings = std::make_shared<const StringTables>(LoadStringTables(contentDir / "i18n"));
    std::vector<std::string> names;
    for (const std::string& file : ListMaps(contentDir / "maps")) {
        auto map = std::make_shared<const MapData>(LoadMap(contentDir / "maps" / (file + ".json")));
        names.push_back(map->name);
        app.RegisterScene(map->name, [map, strings](Scene& scene) { BuildFlyingScene(scene, *map, *strings); });
    }
    app.RegisterScene(std::string(kRegionStatsScene), [strings](Scene& scene) { BuildRegionStatsScene(scene, *strings); });
    return names;
}

}  // namespace qd
