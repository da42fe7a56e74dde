/*
 * Converts the quality level between its name, its enum value and its stored integer. Parse and
 * Stored return empty for anything that is no level, while Name always gives a text.
 */
#include "profile/GraphicsQuality.h"

#include <cctype>

#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

// The order must match RenderQuality's values, since Parse casts the index and Name indexes by the
// value: "HIGH" matches entry 2.
constexpr std::string_view kNames[] = {"low", "medium", "high"};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<RenderQuality> GraphicsQuality::Parse(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (SameLetters(name, kNames[i])) return static_cast<RenderQuality>(i);
    return std::nullopt;
}

std::string_view GraphicsQuality::Name(RenderQuality quality) {
    const int i = static_cast<int>(quality);
    // A value outside 0 to 2 is named "low".
    return i >= 0 && i < 3 ? kNames[i] : kNames[0];
}

std::optional<RenderQuality> GraphicsQuality::Stored(const Preferences& prefs) {
    if (!prefs.HasKey(PrefKeys::GraphicsQuality)) return std::nullopt;
    // Of another kind GetInt would read 0, which is no level the game chose: measure again.
    for (const Preferences::Entry& e : prefs.Entries()) {
        if (e.key != PrefKeys::GraphicsQuality) continue;
        // The kind is tested first, so intValue counts only for an entry stored as an integer.
        if (e.kind != Preferences::Kind::Int || e.intValue < 0 || e.intValue > 2) return std::nullopt;
        return static_cast<RenderQuality>(e.intValue);
    }
    return std::nullopt;
}

void GraphicsQuality::Store(Preferences& prefs, RenderQuality quality) {
    prefs.SetInt(PrefKeys::GraphicsQuality, static_cast<int>(quality));
}

}  // namespace qd
