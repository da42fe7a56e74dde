#pragma once

#include <vector>

namespace qd {

class GameObject;
class Transform;

// What the flying scene needs to know of a built map.
struct MapObjects {
    GameObject* root = nullptr;          // "Map"
    std::vector<Transform*> launchPads;  // in the file's order; pad 0 is the single-player pad
    std::vector<GameObject*> courses;    // each carries a RaceCourse; built closed (inactive)
    std::vector<Transform*> cameraPlacements;
    Transform* rangeCentre = nullptr;
    float rangeRadius = 0.0f;
    bool battles = false;
    int maxPlayers = 0;
    int battleType = 0;
    float battleTimer = 0.0f;
    int raceLaps = 3;
};

}  // namespace qd
