#pragma once

namespace qd {

class Scene;

// The physics world of one scene.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt);
    void DispatchNotifications();

private:
    Scene& scene_;
};

}  // namespace qd
