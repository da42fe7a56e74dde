#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/ServiceSettings.h"

namespace qd {

// The room service's settings stored with the game (content/service.json):
//   {"appId": "quadrift-desktop", "region": "eu", "server": ""}
// An empty server means the game's own server, started inside the game when a battle is joined.
// Throws ContentError naming the file and the fault.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);
// The same for the file's text already read; `name` stands for the file in messages.
ServiceSettings ParseServiceSettings(std::string_view text, const std::string& name);

// What is wrong with a region code or a server address ("host:port"), as an option or in the
// file would take them; nothing when it is fine. Both may be empty.
std::optional<std::string> RegionFault(const std::string& region);
std::optional<std::string> ServerFault(const std::string& server);

}  // namespace qd
