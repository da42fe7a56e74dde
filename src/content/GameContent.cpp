/*
 * Loads the content folder and registers the game's scenes with the app. The translations and maps
 * are read and checked at once, but each scene gets a closure that builds it only when it is
 * opened. The closures share the loaded data through shared pointers, which keep it alive as long
 * as they are registered. A bot's game goes through the same registration and then turns replay
 * recording off.
 */
#include "content/GameContent.h"

#include <map>
#include <memory>
#include <string_view>

#include "battle/bots/BotGame.h"
#include "content/ContentError.h"
#include "content/DroneTemplate.h"
#include "content/FlyingScene.h"
#include "content/RegionStatsScene.h"
#include "content/StringTables.h"
#include "content/VrScene.h"
#include "content/map/MapData.h"
#include "content/map/MapLoader.h"
#include "content/map/SceneryTemplates.h"
#include "content/menu/MapPictures.h"
#include "content/menu/MenuScene.h"
#include "platform/core/App.h"
#include "replay/ReplayShelf.h"
#include "ui/MapOpener.h"
#include "vr/VRSelectScript.h"

namespace qd {

std::filesystem::path DefaultContentDir() {
#ifdef QD_DEFAULT_CONTENT_DIR
    return QD_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

namespace {

struct ContentFolder {
    std::filesystem::path path;
};

constexpr std::string_view kContentFolderName = "content folder";

}  // namespace

const std::filesystem::path& RegisteredContentDir(App& app) { return app.Keep<ContentFolder>(kContentFolderName).path; }

void RegisterBotGame(App& app, const std::filesystem::path& contentDir) {
    RegisterGame(app, contentDir);
    // A bot flies for as long as it runs, and nobody watches its flights again.
    ReplayShelf::Of(app).record = false;
}

std::vector<std::string> RegisterGame(App& app, const std::filesystem::path& contentDir) {
    // Stored before any loading, so the folder is known even if a file below throws.
    app.Keep<ContentFolder>(kContentFolderName).path = contentDir;
    RegisterDroneFolder(app, contentDir / "drones");
    RegisterSceneryTemplates(app);
    auto strings = std::make_shared<const StringTables>(LoadStringTables(contentDir / "i18n"));
    std::vector<std::string> names;
    auto maps = std::make_shared<std::map<std::string, std::shared_ptr<const MapData>, std::less<>>>();
    MapPictures& pictures = app.Keep<MapPictures>(kMapPicturesName);
    // A file's name and its map's name may differ: the file "a" is read from maps/a.json, but
    // everything after loading goes by `map->name`. That is why names are checked here and not
    // left to the file system.
    for (const std::string& file : ListMaps(contentDir / "maps")) {
        const std::filesystem::path path = contentDir / "maps" / (file + ".json");
        auto map = std::make_shared<const MapData>(LoadMap(path));
        // The game's other scenes keep their names.
        for (std::string_view own : {MapOpener::kMenuScene, VRSelectScript::kVrScene, kRegionStatsScene})
            if (map->name == own)
                throw ContentError(path.string() + ": name: \"" + map->name +
                                   "\" is the name of one of the game's own scenes");
        // Two files of one name would leave one map out of the menu, and which one by chance.
        if (const auto same = maps->find(map->name); same != maps->end())
            throw ContentError(path.string() + ": name: \"" + map->name + "\" is already the name of the map in " +
                               same->second->source);
        // Reached only after both checks, so the list, the lookup, the pictures and the scenes are
        // all filled from accepted maps.
        names.push_back(map->name);
        (*maps)[map->name] = map;
        pictures.Add(map, FileFingerprint(path));
        app.RegisterScene(map->name, [map, strings](Scene& scene) { BuildFlyingScene(scene, *map, *strings); });
    }
    app.RegisterScene(std::string(MapOpener::kMenuScene),
                      [names, strings](Scene& scene) { BuildMenuScene(scene, names, *strings); });
    // The choice is read when the scene opens, not at registration, so it follows the latest pick.
    app.RegisterScene(std::string(VRSelectScript::kVrScene), [maps, strings, &app](Scene& scene) {
        // The chosen map, else Field, else the first there is.
        auto it = maps->find(app.Keep<VrMap>(kVrMapName).name);
        if (it == maps->end()) it = maps->find("Field");
        if (it == maps->end()) it = maps->begin();
        // With no maps at all, every search above ends at end() and the scene stays empty.
        if (it != maps->end()) BuildVrScene(scene, *it->second, *strings);
    });
    app.RegisterScene(std::string(kRegionStatsScene),
                      [strings](Scene& scene) { BuildRegionStatsScene(scene, *strings); });
    return names;
}

}  // namespace qd
