#pragma once

// Private to the physics backend: turns Bullet's contact manifolds into "this pair of colliders
// started touching" once per touch, with the speed at which they met.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace qd {

struct ColliderState;

class ContactTracker {
public:
    // One begun contact, seen from side A (the collider registered first).
    struct Note {
        bool trigger = false;
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<GameObject> bodyObjectA;  // null for a static side
        Ref<GameObject> bodyObjectB;
        Vector3 point;
        Vector3 normalOnA;         // from B towards A
        Vector3 relativeVelocity;  // A's body velocity minus B's
    };

    // After a step, with every collision object at its new pose.
    void Collect(btDispatcher& dispatcher, std::vector<Note>& out);

private:
    struct Entry {
        std::uint64_t key;
        float distance;
        ColliderState* a;
        ColliderState* b;
        btVector3 point;
        btVector3 normalOnA;
    };
    struct PairState {
        std::uint64_t key;
        bool touching;
        btVector3 approach;  // relative velocity at the start of the latest step before the touch
    };

    std::vector<Entry> entries_;
    std::vector<PairState> pairs_;  // sorted by key
    std::vector<PairState> next_;
};

}  // namespace qd
