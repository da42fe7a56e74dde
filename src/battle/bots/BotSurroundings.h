#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class BoxCollider;
class GameObject;
class Scene;

// What a bot sees around its drone, through the scene's own physics world: the ground (or the
// roof, or the water) below it, and whether the way ahead is free. Rays leave out the drones
// themselves (remote copies and hit volumes) and the layer that rays pass by; what belongs to
// the bot's own drone is looked through.
class BotSurroundings {
public:
    // Drones are kept clear of by sight, not by rays: they move.
    static constexpr int kRayLayers = ~((1 << 2) | (1 << 10) | (1 << 12));
    // Below this, nothing under the drone is taken as ground.
    static constexpr float kNoFloor = -1.0e6f;

    // A way to fly, as a level direction.
    struct Way {
        Vector3 direction;
        // Free metres along it, at most the reach asked about, and along the way wanted.
        float room = 0.0f;
        float ahead = 0.0f;
        // Turned from the way wanted, which is blocked.
        bool turned = false;
        // What stands ahead is ground rising or a roof: climb over it rather than round it.
        bool climb = false;
    };

    // Looks the scene's water up once: a drone that touches it goes down, and rays pass through.
    void Refresh(Scene& scene);

    // Height of whatever is under `position`: ground, a roof or a water surface.
    float FloorBelow(const GameObject& own, Vector3 position) const;
    // Free metres from `from` along `direction` (unit), up to `reach`; `normal` is the face hit.
    float Room(const GameObject& own, Vector3 from, Vector3 direction, float reach, Vector3* normal = nullptr) const;
    // The level direction nearest `wanted` with `reach` metres free, to the side `side` (+1
    // right, -1 left) when both are as near; with `keepSide`, anything free on that side before
    // the other, so that a way round is followed to its end. When none is free, the one with the
    // most room.
    Way FindWay(const GameObject& own, Vector3 from, Vector3 wanted, float reach, int side,
                bool keepSide = false) const;

private:
    struct Water {
        Ref<GameObject> object;
        Ref<BoxCollider> box;
    };

    Scene* scene_ = nullptr;
    std::vector<Water> water_;
};

}  // namespace qd
