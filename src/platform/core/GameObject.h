#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Transform.h"

namespace qd {

class Scene;

// A named thing in a scene: a transform, a tag, a layer (0-31), an active flag and components.
// Objects are created and destroyed through their scene.
class GameObject : public Lifetime {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& GetName() const { return name_; }
    void SetName(std::string name);
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);
    // This object and everything below it, active or not.
    void SetLayerRecursively(int layer);

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->hooks_ = Component::HooksOf<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [known, component] : found_) {
            if (known == type) return static_cast<T*>(component);
        }
        T* match = nullptr;
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                match = t;
                break;
            }
        }
        found_.emplace_back(type, const_cast<std::remove_cv_t<T>*>(match));
        return match;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Every component that is a T (an interface it implements, say), each with its T side, in
    // component order: the casts are made once until the components change.
    template <class T>
    std::vector<std::pair<Component*, T*>> GetComponentsAs() const {
        const std::type_info* type = &typeid(T);
        const std::vector<std::pair<Component*, void*>>* list = nullptr;
        for (const auto& [known, cast] : foundAll_) {
            if (known == type) {
                list = &cast;
                break;
            }
        }
        if (!list) {
            std::vector<std::pair<Component*, void*>> cast;
            for (const auto& c : components_) {
                if (c->IsDestroyed()) continue;
                if (auto* t = dynamic_cast<T*>(c.get()))
                    cast.emplace_back(c.get(), const_cast<std::remove_cv_t<T>*>(t));
            }
            list = &foundAll_.emplace_back(type, std::move(cast)).second;
        }
        std::vector<std::pair<Component*, T*>> out;
        out.reserve(list->size());
        for (const auto& [component, t] : *list) out.emplace_back(component, static_cast<T*>(t));
        return out;
    }

    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // The nearest component of type T on this object or above it.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->GetParent()) {
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.Children())
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    // The components changed: what GetComponent and GetComponentsAs remember no longer holds.
    void ForgetFound() {
        found_.clear();
        foundAll_.clear();
    }
    void OnParentChanged();
    // Recomputes the active-in-hierarchy flag below here and fires enable / disable calls.
    void RefreshActive();

    Scene& scene_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    // What GetComponent answered (null included) for each type asked since the components last
    // changed: game code asks the same objects for the same components every frame. Declared
    // before the components, so that it outlives them.
    mutable std::vector<std::pair<const std::type_info*, void*>> found_;
    // Likewise for GetComponentsAs.
    mutable std::vector<std::pair<const std::type_info*, std::vector<std::pair<Component*, void*>>>> foundAll_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace qd
