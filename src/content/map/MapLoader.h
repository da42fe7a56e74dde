#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/map/MapData.h"
#include "content/map/MapError.h"

namespace qd {

// Reads and checks a map file (content/maps/<name>.json). Anything missing, misspelt, of the
// wrong kind or out of its range throws MapError with one line naming the file and the place.
MapData LoadMap(const std::filesystem::path& file);
// The same for text already in memory; `sourceName` stands for the file in messages.
MapData ParseMap(std::string_view json, std::string_view sourceName);

// The maps of a folder: the names of its *.json files without the extension, sorted, so that
// `folder / (name + ".json")` is the file to load.
std::vector<std::string> ListMaps(const std::filesystem::path& folder);

}  // namespace qd
