#pragma once

#include "platform/core/Component.h"
#include "platform/store/Preferences.h"

namespace qd {

// Beside the drone's on-board camera, on its object: takes the pilot's field of view and lens from the settings,
// and again the moment either changes, so a change made in the settings window shows while the
// drone flies. The camera's tilt stays the settings controller's.
class PilotCameraLens : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply();

    Preferences::Watch watch_;
};

}  // namespace qd
