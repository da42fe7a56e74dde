/*
 * Turns the contact manifolds Bullet holds after a step into one note for each pair of colliders
 * that has begun to touch. Collect gathers the contact points, sorts them by pair, and merges them
 * with the pairs kept from the previous call, which tell a new touch from a lasting one. It
 * belongs after each step, since it reads the velocities the bodies had when that step began.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderState.h"

namespace qd {

namespace {

// Bullet keeps contact points a little before and after the shapes actually touch; a pair
// counts as touching once a point is this close, and stays so while Bullet keeps any point.
constexpr btScalar kTouchDistance = 1e-3f;

// An object with its own collider answers directly; for a compound body the child index picks the
// solid, which relies on `solids` keeping the compound's child order. Null means the collider
// can't be told, and the caller drops the point.
ColliderState* Side(const ObjectTag& tag, int childIndex) {
    if (tag.collider) return tag.collider;
    if (!tag.body) return nullptr;
    const auto& solids = tag.body->solids;
    if (childIndex >= 0 && childIndex < int(solids.size())) return solids[std::size_t(childIndex)];
    // Contacts Bullet makes itself for fast bodies carry no child index.
    return solids.size() == 1 ? solids.front() : nullptr;
}

btVector3 VelocityBefore(const ColliderState& c) { return c.body ? c.body->velocityBefore : btVector3(0, 0, 0); }

}  // namespace

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<Note>& out) {
    entries_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        const auto* tagA = static_cast<const ObjectTag*>(objectA->getUserPointer());
        const auto* tagB = static_cast<const ObjectTag*>(objectB->getUserPointer());
        if (!tagA || !tagB) continue;
        const btTransform& poseA = objectA->getWorldTransform();
        const btTransform& poseB = objectB->getWorldTransform();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            ColliderState* a = Side(*tagA, point.m_index0);
            ColliderState* b = Side(*tagB, point.m_index1);
            if (!a || !b || a == b) continue;
            // The manifold's distances date from before the step moved the bodies; measure anew.
            const btVector3 onA = poseA * point.m_localPointA;
            const btVector3 onB = poseB * point.m_localPointB;
            // Positive while the surfaces are apart and negative once they overlap, as Bullet's
            // normal points from B towards A.
            const btScalar distance = (onA - onB).dot(point.m_normalWorldOnB);
            const bool aFirst = a->id < b->id;
            const std::uint64_t low = aFirst ? a->id : b->id;
            const std::uint64_t high = aFirst ? b->id : a->id;
            // Ordering by id gives a pair the same key whichever way round Bullet lists it: ids 7
            // and 3 both ways give 3 in the upper half and 7 in the lower. The normal is flipped
            // along with the sides, so it points towards the first collider.
            entries_.push_back({(low << 32) | high, distance, aFirst ? a : b, aFirst ? b : a, (onA + onB) * 0.5f,
                                aFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB});
        }
    }
    // Brings a pair's points together with the nearest first, and puts the keys in the order the
    // merge below depends on.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& x, const Entry& y) { return x.key != y.key ? x.key < y.key : x.distance < y.distance; });

    next_.clear();
    std::size_t old = 0;
    for (std::size_t i = 0; i < entries_.size();) {
        const Entry& nearest = entries_[i];
        while (i < entries_.size() && entries_[i].key == nearest.key) ++i;
        while (old < pairs_.size() && pairs_[old].key < nearest.key) ++old;
        const PairState* before = old < pairs_.size() && pairs_[old].key == nearest.key ? &pairs_[old] : nullptr;
        const btVector3 relative = VelocityBefore(*nearest.a) - VelocityBefore(*nearest.b);
        // A pair seen earlier keeps the velocity stored while it was still apart, because Bullet
        // may slow the bodies before they touch. If they closed at 5 m/s when 5 mm apart and at 1
        // m/s in the step that brings them together, the note says 5.
        PairState now{nearest.key, before && before->touching, before ? before->approach : relative};
        if (!now.touching && nearest.distance <= kTouchDistance) {
            now.touching = true;
            Note note;
            note.trigger = nearest.a->tag.trigger || nearest.b->tag.trigger;
            note.a = nearest.a->component;
            note.b = nearest.b->component;
            if (nearest.a->body) note.bodyObjectA = nearest.a->body->gameObject;
            if (nearest.b->body) note.bodyObjectB = nearest.b->body->gameObject;
            note.point = FromBullet(nearest.point);
            // A zero normal is passed on as it is, since normalising it would divide by zero.
            note.normalOnA =
                FromBullet(nearest.normalOnA.length2() > 0 ? nearest.normalOnA.normalized() : nearest.normalOnA);
            note.relativeVelocity = FromBullet(now.approach);
            out.push_back(std::move(note));
        }
        if (!now.touching) now.approach = relative;
        next_.push_back(now);
    }
    // Pairs without a contact point in this call drop out here, so they are noted afresh if they
    // meet again. They were added in key order, so the next merge needs no sort of them.
    pairs_.swap(next_);
}

}  // namespace qd
