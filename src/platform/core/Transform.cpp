/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store local
 * values, raise the version counters and mark the subtree dirty through Invalidate; world getters
 * call UpdateWorld, which refreshes dirty ancestors first. Setters that take world values convert
 * them into the parent's space and go through the local setters. The scheme rests on one
 * invariant: everything below a dirty transform is dirty too, so a clean one has only clean
 * ancestors.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace qd {

namespace {
// A zero divisor yields 0 on that axis, so a parent scaled to zero does not put infinity or NaN
// into local values.
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto div = [](float n, float d) { return d != 0.0f ? n / d : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

void Transform::Invalidate() {
    ++poseVersion_;
    if (watch_) watch_->Changed(*this);
    if (dirty_) return;  // the subtree below is already dirty
    dirty_ = true;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        // Normalizing at every level keeps rounding errors from growing down a deep tree.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

Vector3 Transform::GetPosition() const {
    UpdateWorld();
    return parent_ ? worldPosition_ : localPosition_;
}

Quaternion Transform::GetRotation() const {
    UpdateWorld();
    return parent_ ? worldRotation_ : localRotation_;
}

Vector3 Transform::GetEulerAngles() const {
    // Read first: that cleans the pose, so that any later change raises the version again.
    const Quaternion rotation = GetRotation();
    // eulerVersion_ starts at 0 and poseVersion_ at 1, so the first call computes the angles.
    if (eulerVersion_ != poseVersion_) {
        euler_ = rotation.EulerAngles();
        eulerVersion_ = poseVersion_;
    }
    return euler_;
}

Vector3 Transform::GetLossyScale() const {
    UpdateWorld();
    return parent_ ? worldScale_ : localScale_;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->GetRotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion worldRotation) {
    SetPosition(world);
    SetRotation(worldRotation);
}

void Transform::SetLocalPosition(Vector3 local) {
    localPosition_ = local;
    ++localVersion_;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion local) {
    localRotation_ = local.Normalized();
    ++localVersion_;
    Invalidate();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    ++localVersion_;
    Invalidate();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return GetPosition() + GetRotation() * Vector3::Scale(GetLossyScale(), local);
}

// Undoes TransformPoint in reverse order: offset, rotation, scale. With position (1, 0, 0), scale
// 2 and no rotation, world (5, 0, 0) gives (5 - 1) / 2 = 2 on x.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return SafeDivide(Quaternion::Inverse(GetRotation()) * (world - GetPosition()), GetLossyScale());
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(GetRotation()) * world; }

void Transform::Translate(Vector3 delta, bool inOwnAxes) {
    // Own axes turn the delta but do not scale it, so its length stays in world units.
    SetPosition(GetPosition() + (inOwnAxes ? TransformDirection(delta) : delta));
}

// Leaves the versions and the dirty flag alone; SetParent updates them once the new parent is in
// place.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to itself or to a descendant would close a loop, and the walks up the parents
    // would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read while the old parent is still attached, since the world values depend on it.
    const Vector3 position = GetPosition();
    const Quaternion rotation = GetRotation();
    const Vector3 scale = GetLossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
        localRotation_ = parent_ ? (Quaternion::Inverse(parent_->GetRotation()) * rotation).Normalized() : rotation;
        localScale_ = parent_ ? SafeDivide(scale, parent_->GetLossyScale()) : scale;
    }
    ++localVersion_;
    dirty_ = false;  // force the walk below even if it was already dirty
    Invalidate();
    owner_.OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.GetName() == head) {
            if (slash == std::string_view::npos) return c;
            // A failed descent goes on to the next sibling of the same name: for "a/b" with two
            // children "a", the second is tried when the first has no "b".
            if (Transform* found = c->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

// Also true for the transform itself, as the walk starts there.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace qd
