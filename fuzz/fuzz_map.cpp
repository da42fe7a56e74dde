// A map file as anyone may write one: loaded, or refused with one line naming the file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/map/MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const qd::MapData map = qd::ParseMap(text, "fuzz.json");
        // What loads is usable: the launch pads the room size needs are there.
        if (map.name.empty() || map.launchPads.size() < static_cast<std::size_t>(map.maxPlayers)) std::abort();
    } catch (const qd::MapError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    }
    return 0;
}
