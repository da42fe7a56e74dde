/*
 * Shows the camera set whose index the preferences hold, and steps that index through a cycle of
 * four.
 */
#include "scene/CameraChoice.h"

#include "platform/core/App.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"

namespace qd {

// An index without an entry hides every set; empty refs are skipped.
void CameraChoice::ActivateCameraSet(int index) {
    for (std::size_t i = 0; i < CamerasSet.size(); ++i) {
        if (GameObject* set = CamerasSet[i].Get()) set->SetActive(static_cast<int>(i) == index);
    }
}

void CameraChoice::SetTrueCamera() { ActivateCameraSet(GetApp().GetPreferences().GetInt(PrefKeys::Camera)); }

void CameraChoice::ChangeCamera() {
    Preferences& prefs = GetApp().GetPreferences();
    int c = prefs.GetInt(PrefKeys::Camera) + 1;
    // After 3 comes 0.
    if (c >= 4) c = 0;
    prefs.SetInt(PrefKeys::Camera, c);
    ActivateCameraSet(c);
}

}  // namespace qd
