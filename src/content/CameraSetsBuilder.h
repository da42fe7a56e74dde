#pragma once

#include <array>

#include "content/map/MapObjects.h"

namespace qd {

class CameraScript;
class GameObject;
class Scene;

struct CameraSets {
    std::array<GameObject*, 4> sets{};
    CameraScript* chase = nullptr;  // the chase camera of set 1
};

// The four camera sets: 0 a fixed camera at the map's first camera placement that follows the
// drone with its eyes, 1 the chase camera, 2 and 3 stand-ins until the drone brings its
// on-board cameras.
CameraSets BuildCameraSets(Scene& scene, const MapObjects& world);

}  // namespace qd
