#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

class GameObject;

// Position, rotation and scale of a game object, relative to its parent. World values are
// cached and recomputed lazily after a change anywhere above.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return owner_; }

    Vector3 GetPosition() const;
    void SetPosition(Vector3 world);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 world, Quaternion worldRotation);
    // Degrees, each in [0, 360).
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLossyScale() const;

    Vector3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local);
    Quaternion GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local);
    Vector3 GetLocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);

    Vector3 GetForward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 GetRight() const { return GetRotation() * Vector3::Right(); }
    Vector3 GetUp() const { return GetRotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    void Translate(Vector3 delta, bool inOwnAxes = true);

    Transform* GetParent() const { return parent_; }
    // Keeps the world pose by default.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Grows whenever the world pose of this transform may have changed (own or a parent's
    // change); the physics world compares it to know what code has moved.
    std::uint64_t PoseVersion() const { return poseVersion_; }
    // Grows only when this transform's own local values or its parent change, not when a parent
    // moves: the pose relative to the parent is the same while it stands still.
    std::uint64_t LocalVersion() const { return localVersion_; }
    // A counter raised with every rise of PoseVersion and every layer change of the object, so
    // that a watcher of many still transforms (the physics and its static colliders) need not
    // read each of them to learn that none moved. One watcher per transform; null for none.
    void SetWatch(std::uint64_t* counter) { watch_ = counter; }
    std::uint64_t* GetWatch() const { return watch_; }

private:
    friend class GameObject;
    friend class Scene;
    void Invalidate();
    void UpdateWorld() const;
    void DetachFromParent();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    mutable bool dirty_ = false;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    std::uint64_t poseVersion_ = 1;
    std::uint64_t localVersion_ = 1;
    std::uint64_t* watch_ = nullptr;
    // The world rotation's Euler angles as of pose version eulerVersion_: the instruments, the
    // cameras and the telemetry all ask for the drone's every frame.
    mutable Vector3 euler_;
    mutable std::uint64_t eulerVersion_ = 0;
};

}  // namespace qd
