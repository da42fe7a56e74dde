#pragma once

// Private to the physics folder: the Bullet world behind a PhysicsWorld, and the bookkeeping
// that keeps it in step with the scene's objects.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/TerrainContactAlgorithm.h"

namespace qd {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
class Transform;
struct RaycastHit;

class PhysicsBackend {
public:
    PhysicsBackend();
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    // From the components' enable, disable and setter calls.
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    // The kinematic flag or the centre of mass changed: the body is rebuilt before its next use.
    void BodyChanged(Rigidbody& rigidbody);
    void ApplyMass(BodyState& body);
    void ApplyGravity(BodyState& body);
    // Puts the body where its object now is, keeping its velocities.
    void Teleport(BodyState& body);
    // Brings shapes and bodies up to date with the colliders and bodies registered.
    void EnsureStructure();
    // The nearest registered body on the object or above it.
    static BodyState* FindBody(const GameObject& object);
    // The same, quicker where objects are many and bodies few.
    BodyState* RegisteredBodyAbove(const GameObject& object) const;
    static Rigidbody* AttachedRigidbody(const Collider& collider);

    Vector3 GetGravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    std::uint64_t StepCount() const { return stepCount_; }

    void Step(float dt);
    void Dispatch();

    btDiscreteDynamicsWorld& World() { return *world_; }

private:
    void Prepare();
    void ResolveStructure();
    void MarkPending(ColliderState& collider);
    void Detach(ColliderState& collider);
    void PlaceOwnObject(ColliderState& collider);
    void RebuildBody(BodyState& body);
    void SyncPoses();
    static std::uint64_t ChainVersion(const Transform& collider, const Transform& bodyObject);
    void CheckAttached(BodyState& body, ColliderState& collider);
    void MoveStatic(ColliderState& collider);
    void CheckLayer(ColliderState& collider);
    void WritePose(BodyState& body);
    void RefreshFilters();
    void Unwatch(ColliderState& collider);

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> collides_{};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    TerrainContactAlgorithm::CreateFunc terrainContacts_;
    TerrainContactAlgorithm::CreateFunc terrainContactsSwapped_;
    std::unique_ptr<PairFilter> filter_;  // outlives the broadphase that calls it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<BodyState>> bodies_;         // registration order
    std::vector<std::unique_ptr<ColliderState>> colliders_;  // registration order
    // The statics, flat: the per-step check for code moves and layer changes then reads each
    // object's transform and layer straight from here, all loads independent of each other.
    struct StaticEntry {
        const Transform* transform;
        const GameObject* object;
        std::uint64_t poseVersion;  // as recorded in the collider's state
        int layer;
        ColliderState* collider;
    };
    std::vector<StaticEntry> statics_;
    // The statics' transforms that may have moved or changed layer since the last look (their
    // watch), so that a map with a mover in it looks at the mover's colliders, not all of them.
    class StaticWatch final : public TransformWatch {
    public:
        void Changed(const Transform& transform) override;
        std::vector<const Transform*> changed;
        // Too many to be worth listing (a long pause with movers going): look at every static.
        bool all = false;
        std::size_t limit = 0;
    };
    StaticWatch staticWatch_;
    // Where each static transform's entries are in statics_; rebuilt after statics_ changes.
    std::unordered_multimap<const Transform*, std::size_t> staticIndex_;
    bool staticIndexStale_ = true;
    std::vector<std::size_t> staticMarks_;
    std::vector<ColliderState*> pending_;  // to be (re)placed before the next use
    bool structureDirty_ = false;
    bool filtersDirty_ = false;
    std::uint32_t nextId_ = 1;
    std::uint64_t stepCount_ = 0;

    ContactTracker contacts_;
    std::vector<ContactTracker::Note> notes_;
    std::vector<ContactTracker::Note> delivering_;
};

}  // namespace qd
