#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScenePhysics.h"
#include "platform/core/SequenceRunner.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderList.h"

namespace qd {

class App;
class PhysicsWorld;

// One loaded level: its objects, its physics world and its timed sequences.
class Scene {
public:
    Scene(App& app, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    App& GetApp() const { return app_; }
    const std::string& GetName() const { return name_; }
    // Made on first use by the physics library, which defines this call.
    PhysicsWorld& GetPhysics();
    bool HasPhysics() const { return physics_ != nullptr; }
    SequenceRunner& GetSequences() { return sequences_; }
    RenderList& GetRenderList() { return renderList_; }
    // A scene seen through a viewer shows the picture as two halves side by side, one for each
    // eye: its user interface is laid out for one half and drawn in both, and a pointer in
    // either half points at the same place.
    bool SideBySide() const { return sideBySide_; }
    void SetSideBySide(bool sideBySide) { sideBySide_ = sideBySide; }

    // A new empty object, active. Outside a construction scope its components wake up as they
    // are added; inside one they wake up together when the scope closes.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of the application's template `templateName` at the given pose. Its
    // components' Awake and OnEnable run before this returns. Null for an unknown template.
    GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; handles read absent from then on.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // Searches every object of the scene, active or not, that is not being destroyed.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent() const {
        for (Component* c : components_) {
            if (c && !c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    std::vector<GameObject*> Roots() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // Everything created while a scope is open wakes up (Awake, OnEnable) when it closes,
    // depth first. Scopes nest: creation from inside a creation call gets its own.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Scene& scene);
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
        ~ConstructionScope();

    private:
        Scene& scene_;
    };

    // Frame phases, called by the application's loop.
    void RunStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void FinishFrame();

private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component);
    // Puts a component that has not started yet back among those RunStarts looks at; called
    // whenever it may have become active and enabled.
    void AwaitStart(Component& component);
    bool Constructing() const { return !scopes_.empty(); }
    void NoteCreated(GameObject& object);
    void AwakenTree(GameObject& object);
    void Awaken(Component& component);
    void Disable(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    // Clears the component's place in one of the lists below.
    static void Forget(std::vector<Component*>& list, std::size_t& near, const Component& component);
    void MarkDestroyed(GameObject& object);
    // Whatever can change what Find answers: an object made, renamed or destroyed.
    void ForgetFound() { found_.clear(); }

    App& app_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // in creation order; null where one was destroyed
    // The components that override FixedUpdate, Update and LateUpdate, each in creation order
    // and null where one was destroyed: the phases visit these instead of the whole scene.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    // Where in each of the four lists above the last destroyed component stood.
    std::size_t near_[4] = {0, 0, 0, 0};
    // Not yet started and perhaps able to start, by creation order. One that is found unable
    // (disabled, or on an inactive object) leaves, and comes back when that changes. A deque:
    // a pass takes them from the front, a scene's first pass all of them.
    std::deque<Component*> toStart_;
    std::uint64_t nextOrder_ = 1;
    std::vector<std::vector<Ref<GameObject>>> scopes_;
    // What Find answered (null included) since the objects last changed: components look the
    // same few names up every frame.
    mutable std::vector<std::pair<std::string, GameObject*>> found_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    SequenceRunner sequences_;
    std::unique_ptr<ScenePhysics> physics_;
    RenderList renderList_;
    bool tearingDown_ = false;
    bool sideBySide_ = false;
};

}  // namespace qd
