#include "flight/PilotCameraLens.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "profile/SettingRanges.h"

namespace qd {

void PilotCameraLens::Awake() {
    watch_ = GetApp().GetPreferences().OnChange([this] { Apply(); });
    Apply();
}

void PilotCameraLens::OnDestroy() { watch_ = {}; }

void PilotCameraLens::Apply() {
    auto* c = GetGameObject().GetComponent<Camera>();
    if (!c) return;
    const Preferences& prefs = GetApp().GetPreferences();
    // Clamped as the slider clamps: a damaged profile flies with the lens it always had.
    c->fieldOfView = SettingRanges::Read(prefs, PrefKeys::SliderFieldOfView);
    c->lens = prefs.GetInt(PrefKeys::ToggleLens) == 1;
}

}  // namespace qd
