#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

// The camera sets of a flying scene, one shown at a time: the one the player chose, stepped on by
// the camera button.
class CameraChoice : public Component {
public:
    // By index; a drone model brings its own on-board sets 2 and 3.
    std::vector<Ref<GameObject>> CamerasSet;

    // The set the player chose shown, the others hidden.
    void SetTrueCamera();
    void ChangeCamera();

private:
    void ActivateCameraSet(int index);
};

}  // namespace qd
