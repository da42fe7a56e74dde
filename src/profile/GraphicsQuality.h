#pragma once

#include <optional>
#include <string_view>

#include "platform/render/RenderLook.h"

namespace qd {

class Preferences;

// The window's quality level as the player chose it (or the first start measured it), kept in
// the store. The headless game never reads it.
class GraphicsQuality {
public:
    // "low", "medium" or "high" in any letter case.
    static std::optional<RenderQuality> Parse(std::string_view name);
    static std::string_view Name(RenderQuality quality);
    // Empty when the store holds none, or something that is no level (a damaged profile): the
    // game then measures the machine again.
    static std::optional<RenderQuality> Stored(const Preferences& prefs);
    static void Store(Preferences& prefs, RenderQuality quality);
};

}  // namespace qd
