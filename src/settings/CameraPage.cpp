/*
 * Stores the two camera choices and shows them again from the store. Both handlers write their
 * preference first and then call Refresh, which sets the controls without notifying, so a refresh
 * does not come back as a new change.
 */
#include "settings/CameraPage.h"

#include <cmath>
#include <string>

#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"

namespace qd {

void CameraPage::OnEnable() { Refresh(); }

void CameraPage::PlayerFieldOfView(float degrees) {
    GetApp().GetPreferences().SetFloat(PrefKeys::SliderFieldOfView, degrees);
    Refresh();
}

void CameraPage::PlayerLens(bool on) {
    // Off is stored as -1, not 0; Refresh shows only 1 as on.
    GetApp().GetPreferences().SetInt(PrefKeys::ToggleLens, on ? 1 : -1);
    Refresh();
}

void CameraPage::Refresh() {
    const Preferences& prefs = GetApp().GetPreferences();
    const float degrees = SettingRanges::Read(prefs, PrefKeys::SliderFieldOfView);
    if (Slider* s = fieldOfView.Get()) s->SetValueWithoutNotify(degrees);
    if (Text* t = fieldOfViewValue.Get()) t->SetText(std::to_string(static_cast<int>(std::lround(degrees))) + "\u00b0");
    if (Toggle* t = lens.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(PrefKeys::ToggleLens) == 1);
}

}  // namespace qd
