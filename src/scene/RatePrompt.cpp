/*
 * Shows the rating prompt and, through Rate, records the rating and opens the store page whose
 * address StoreDetailsUrl builds.
 */
#include "scene/RatePrompt.h"

#include <cctype>

#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/SceneSwitches.h"

namespace qd {

void RatePrompt::ShowRate() {
    Preferences& prefs = GetApp().GetPreferences();
    // The key's presence alone counts, whatever its value.
    if (prefs.HasKey(PrefKeys::Rated)) return;
    const int today = GetApp().GetDevice().DayOfMonth();
    if (prefs.GetInt(PrefKeys::LastRateDay) == today) return;
    // Stored before showing, so a second call on the same day stops at the check above.
    prefs.SetInt(PrefKeys::LastRateDay, today);
    prefs.SetInt(PrefKeys::FirstRate, 1);
    Show(RateObject, true);
}

void RatePrompt::Rate() {
    Preferences& prefs = GetApp().GetPreferences();
    prefs.SetInt(PrefKeys::Rated, 1);
    prefs.SetInt(PrefKeys::FirstRate, 1);
    GetApp().GetDevice().OpenUrl(
        StoreDetailsUrl(GetApp().GetConfig().storeAddress, GetApp().GetDevice().ApplicationId()));
}

std::string StoreDetailsUrl(std::string_view storeAddress, std::string_view applicationId) {
    std::string url(storeAddress);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/store/apps/details?id=";
    // The identifier is a setting: keep it from adding query parameters of its own.
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Unsigned, because a negative char would be out of range for isalnum and index kHex wrongly.
    // An '&' (0x26) gives the digits 2 and 6, so it becomes %26.
    for (unsigned char c : applicationId) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace qd
