#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qd {

class App;

// Reads the content folder (drone template, translations, maps) and registers the drone
// templates, one flying scene per map and the region statistics screen. Throws ContentError or the map loader's error, each
// naming the file at fault. Returns the map names, sorted.
std::vector<std::string> RegisterGame(App& app, const std::filesystem::path& contentDir);

// The content folder this build was made from; a packaged game passes its own.
std::filesystem::path DefaultContentDir();

// The folder RegisterGame read for `app` (empty before): games made beside it read the same.
const std::filesystem::path& RegisteredContentDir(App& app);

}  // namespace qd
