// The room service's settings file: settings the game can use, or one line naming the fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/ContentError.h"
#include "content/ServiceSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const qd::ServiceSettings s = qd::ParseServiceSettings(text, "service.json");
        if (s.appId.empty() || qd::RegionFault(s.region) || qd::ServerFault(s.serverAddress)) std::abort();
    } catch (const qd::ContentError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    }
    return 0;
}
