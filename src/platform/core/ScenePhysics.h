#pragma once

namespace qd {

// The part of a scene's physics world that the scene's fixed step drives. The physics library
// provides the world behind it; a program that never links that library has scenes without
// physics, and their fixed steps only run the components and sequences.
class ScenePhysics {
public:
    virtual ~ScenePhysics() = default;
    virtual void Step(float dt) = 0;
    // Collision-start and trigger-enter notifications of the last step.
    virtual void DispatchNotifications() = 0;
};

}  // namespace qd
