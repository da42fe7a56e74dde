#include "platform/physics/PairFilter.h"

#include "platform/physics/BodyState.h"
#include "platform/physics/ObjectTag.h"

namespace qd {

namespace {
const ObjectTag* TagOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const ObjectTag*>(object->getUserPointer()) : nullptr;
}

bool Empty(const ObjectTag& t) { return !t.collider && t.body && t.body->solids.empty(); }
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const ObjectTag* a = TagOf(proxy0);
    const ObjectTag* b = TagOf(proxy1);
    if (!a || !b) return false;
    // A body never meets itself (its riding triggers included), and two statics never meet.
    if (a->body == b->body) return false;
    if (Empty(*a) || Empty(*b)) return false;
    // Kinematic or static solids only matter to a moving body or to a trigger.
    if (!a->dynamic && !b->dynamic && !a->trigger && !b->trigger) return false;
    return (collides_[std::size_t(a->layer)] >> b->layer) & 1u;
}

}  // namespace qd
