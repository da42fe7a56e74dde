#include "scene/ControlMode.h"

#include <string>

#include "controls/OnScreenStick.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"

namespace qd {

void ControlMode::ControlVoid(int index) {
    Preferences& prefs = GetApp().GetPreferences();
    int m = prefs.GetInt(PrefKeys::Control) + index;
    if (m > 4) m = 1;
    prefs.SetInt(PrefKeys::Control, m);
    // Both sticks let go of their axes first: the left stick's new names may still be held by the
    // right stick's old axes, and the registry keeps the first registration of a name.
    if (OnScreenStick* left = LeftScreenJoystick.Get()) left->ReleaseAxes();
    if (OnScreenStick* right = RightScreenJoystick.Get()) right->ReleaseAxes();
    if (OnScreenStick* left = LeftScreenJoystick.Get()) left->ChangeMode(m);
    if (OnScreenStick* right = RightScreenJoystick.Get()) right->ChangeMode(m);
    const int n = m + 1 == 5 ? 1 : m + 1;
    const std::string prefix = runtimeStrings ? runtimeStrings->RequestTranslation(29) : std::string();
    if (Text* label = ControlText.Get()) label->SetText(prefix + std::to_string(n));
}

}  // namespace qd
