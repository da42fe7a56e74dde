#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/Lifetime.h"
#include "platform/core/Sequence.h"

namespace qd {

class App;
class Collider;
class GameObject;
class Scene;
class Time;
class Transform;
struct Collision;

// Behaviour attached to a game object. The engine calls the virtual hooks at fixed moments:
// Awake and OnEnable when the object is created (or first activated), Start before the object's
// first frame, FixedUpdate every physics step, Update every frame, LateUpdate after every frame,
// OnDisable / OnDestroy on the way out, and the collision and trigger notifications.
class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    App& GetApp() const;
    const Time& GetTime() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, woken up and on an object that is active with all its parents.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }
    // Gets its per-frame calls: started, not being destroyed, active and enabled.
    bool IsStartedAndActive() const { return started_ && !destroyed_ && IsActiveAndEnabled(); }

    // Timed sequences, stopped with this component's object.
    SequenceHandle StartSequence(Sequence sequence, std::string_view name = {});
    void StopSequence(SequenceHandle handle);
    void StopSequence(std::string_view name);
    void StopAllSequences();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}

    // Which of the per-step hooks a component type overrides: the scene only visits a
    // component in the phases it has work in. A hook that cannot be told apart (overloaded, not
    // public) counts as overridden.
    enum Hook : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kEveryHook = 7 };
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        using Plain = void (Component::*)();
        std::uint8_t hooks = kEveryHook;
        if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; }) hooks &= ~kFixedUpdate;
        if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) hooks &= ~kUpdate;
        if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; }) hooks &= ~kLateUpdate;
        return hooks;
    }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    std::uint64_t order_ = 0;  // creation order within the scene
    std::uint8_t hooks_ = kEveryHook;
    bool awaitingStart_ = false;  // in the scene's list of components to start
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;     // destruction requested; gone at the end of the frame
};

}  // namespace qd
