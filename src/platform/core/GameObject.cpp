/*
 * Carries changes to an object's name, layer, components and activity over to its scene.
 * RefreshActive turns a change of the object's own flag or of its parent into wake or disable
 * calls, then repeats this for its children. Attach hands a new component to the scene, which
 * decides when it wakes.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

namespace qd {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children are destroyed by the scene before their parent; anything left just lets go.
    for (Transform* child : std::vector<Transform*>(transform_.Children())) child->parent_ = nullptr;
    transform_.DetachFromParent();
}

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    scene_.ForgetFound();
}

void GameObject::SetLayer(int layer) {
    // Clamped to 0-31: 40 is stored as 31, -3 as 0.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (transform_.watch_) ++*transform_.watch_;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_.Children()) child->GetGameObject().SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    ForgetFound();
    // Comes last, since Register may run Awake at once, which needs the owner set and the
    // component findable.
    scene_.Register(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::RefreshActive() {
    const Transform* parent = transform_.GetParent();
    const bool now = activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // RunStarts drops components it finds inactive, so they must queue again here.
        for (auto& c : components_) scene_.AwaitStart(*c);
        // Inside a construction scope the scope wakes everything up when it closes.
        if (scene_.Constructing()) {
            scene_.NoteCreated(*this);
        } else {
            // Indexed, because an Awake may add components and reallocate the vector.
            for (std::size_t i = 0; i < components_.size(); ++i) scene_.Awaken(*components_[i]);
        }
    } else {
        for (auto& c : components_) {
            scene_.GetSequences().StopAll(*c);
            scene_.Disable(*c);
        }
    }
    for (Transform* child : std::vector<Transform*>(transform_.Children())) child->GetGameObject().RefreshActive();
}

}  // namespace qd
