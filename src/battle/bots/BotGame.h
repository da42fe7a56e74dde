#pragma once

#include <filesystem>

namespace qd {

class App;

// Registers in a bot's own `app` the game read from `contentDir`: its drone templates and its
// scenes. The bots fly the game without knowing how its scenes are built; the content builders
// give this its body.
void RegisterBotGame(App& app, const std::filesystem::path& contentDir);

}  // namespace qd
