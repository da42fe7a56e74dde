#pragma once

namespace qd {

class Transform;

// Told when a watched transform's world pose may have changed (its own change or a parent's) or
// its object's layer has: a keeper of many still transforms (the physics and its static
// colliders) learns which moved without reading every one of them.
class TransformWatch {
public:
    virtual void Changed(const Transform& transform) = 0;

protected:
    ~TransformWatch() = default;
};

}  // namespace qd
