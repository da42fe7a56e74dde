#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/App.h"

namespace qd {

Scene::Scene(App& app, std::string name) : app_(app), name_(std::move(name)), sequences_(app.GetTime()) {}

Scene::~Scene() {
    tearingDown_ = true;
    sequences_.StopEverything();
    // Everything goes at once, so nothing is taken out of a list on its own: one object or
    // collider at a time would cost the square of their number. The physics world lets go of
    // every collider and body as it goes, before the components are told.
    physics_.reset();
    for (GameObject* root : Roots()) DestroyNow(*root);
    objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    ForgetFound();
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) object.GetTransform().SetParent(parent, false);
    NoteCreated(object);
    return object;
}

void Scene::NoteCreated(GameObject& object) {
    // The scope holds weak references, so an object that dies before the scope closes is simply
    // passed over.
    if (Constructing()) scopes_.back().emplace_back(object);
}

GameObject* Scene::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    const auto* builder = app_.FindTemplate(templateName);
    if (!builder) {
        app_.GetLog().Error("unknown template: " + std::string(templateName));
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        // The scope closes only after the parent and position are set, so the Awake calls of the
        // new tree already see its final place.
        ConstructionScope scope(*this);
        root = &(*builder)(*this);
        if (parent) root->GetTransform().SetParent(parent, false);
        root->GetTransform().SetPositionAndRotation(position, rotation);
    }
    return root;
}

Scene::ConstructionScope::ConstructionScope(Scene& scene) : scene_(scene) { scene_.scopes_.emplace_back(); }

Scene::ConstructionScope::~ConstructionScope() {
    // The list is taken out and popped before anything wakes. Objects that an Awake creates then
    // go to the enclosing scope, or wake directly, instead of growing the list being walked.
    std::vector<Ref<GameObject>> created = std::move(scene_.scopes_.back());
    scene_.scopes_.pop_back();
    for (auto& ref : created) {
        if (GameObject* o = ref.Get()) scene_.AwakenTree(*o);
    }
}

void Scene::Register(Component& component) {
    // Numbers only rise, which lets toStart_ stay sorted and be searched by halves.
    component.order_ = nextOrder_++;
    components_.push_back(&component);
    if (component.hooks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(&component);
    if (component.hooks_ & Component::kUpdate) updaters_.push_back(&component);
    if (component.hooks_ & Component::kLateUpdate) lateUpdaters_.push_back(&component);
    AwaitStart(component);
    GameObject& owner = component.GetGameObject();
    if (Constructing()) {
        scopes_.back().emplace_back(owner);
    } else if (owner.IsActiveInHierarchy()) {
        Awaken(component);
    }
}

void Scene::AwaitStart(Component& c) {
    if (c.started_ || c.destroyed_ || c.awaitingStart_) return;
    c.awaitingStart_ = true;
    // Mostly a new component, the latest of all.
    if (toStart_.empty() || toStart_.back()->order_ < c.order_) {
        toStart_.push_back(&c);
    } else {
        // A component that queues again goes back to its creation place: number 5 lands between 3
        // and 9.
        auto earlier = [](const Component* x, std::uint64_t order) { return x->order_ < order; };
        toStart_.insert(std::lower_bound(toStart_.begin(), toStart_.end(), c.order_, earlier), &c);
    }
}

void Scene::AwakenTree(GameObject& object) {
    if (!object.IsActiveInHierarchy() || object.IsDestroyed()) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) Awaken(*object.components_[i]);
    // A copy, because an Awake below may reparent or add children.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) AwakenTree(child->GetGameObject());
}

void Scene::Awaken(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so that an Awake which leads back here does not run twice.
        c.awoken_ = true;
        AwaitStart(c);
        c.Awake();
    }
    // Tested after Awake, which may have disabled the component or deactivated its object.
    if (c.enabled_ && !c.enableCalled_ && c.GetGameObject().IsActiveInHierarchy()) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void Scene::Disable(Component& c) {
    // Keeps the calls paired: without an earlier OnEnable there is no OnDisable.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    // The whole subtree is marked, but only its top is queued; DestroyNow reaches the children
    // from there. A later Destroy on a marked child returns early.
    MarkDestroyed(object);
    pendingObjects_.emplace_back(object);
}

void Scene::MarkDestroyed(GameObject& object) {
    ForgetFound();
    object.destroyed_ = true;
    for (Transform* child : object.GetTransform().Children()) MarkDestroyed(child->GetGameObject());
}

void Scene::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    component.GetGameObject().ForgetFound();
    pendingComponents_.emplace_back(component);
}

// Replaces the entry with null rather than erasing it, so other positions hold until FinishFrame
// compacts the list. With `near` at 4 in a list of 10 the order tried is 4, 3, 5, 2, 6 and so on.
// `near` is clamped first, as the list may have shrunk since the last search.
void Scene::Forget(std::vector<Component*>& list, std::size_t& near, const Component& c) {
    // Each component stands once in a list. Objects go mostly in the order they were made,
    // their components beside each other, so the search runs outwards from where the last one was.
    const std::size_t n = list.size();
    if (n == 0) return;
    std::size_t up = std::min(near, n - 1);
    std::size_t down = up;
    for (;;) {
        if (up < n) {
            if (list[up] == &c) {
                list[up] = nullptr;
                near = up;
                return;
            }
            ++up;
        }
        if (down > 0) {
            --down;
            if (list[down] == &c) {
                list[down] = nullptr;
                near = down;
                return;
            }
        } else if (up >= n) {
            return;
        }
    }
}

void Scene::DestroyComponentNow(Component& c) {
    sequences_.StopAll(c);
    Disable(c);
    // A component that never woke gets no OnDestroy.
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    c.GetGameObject().ForgetFound();
    Forget(components_, near_[0], c);
    if (c.hooks_ & Component::kFixedUpdate) Forget(fixedUpdaters_, near_[1], c);
    if (c.hooks_ & Component::kUpdate) Forget(updaters_, near_[2], c);
    if (c.hooks_ & Component::kLateUpdate) Forget(lateUpdaters_, near_[3], c);
    if (c.awaitingStart_) {
        c.awaitingStart_ = false;
        // Erased outright, not nulled, because the searches in toStart_ read order_ from every
        // entry they touch.
        toStart_.erase(std::find(toStart_.begin(), toStart_.end(), &c));
    }
}

void Scene::DestroyNow(GameObject& object) {
    ForgetFound();
    object.destroyed_ = true;
    // Children go first so that a parent's OnDestroy still finds its object intact above them.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) DestroyNow(child->GetGameObject());
    for (auto& c : object.components_) DestroyComponentNow(*c);
    if (tearingDown_) return;
    object.GetTransform().DetachFromParent();
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != objects_.end()) objects_.erase(it);
}

// Returns the first match in creation order, inactive objects included. Misses are remembered as
// null too, so creating, renaming or destroying an object has to clear the memory through
// ForgetFound.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& [known, object] : found_) {
        if (known == name) return object;
    }
    GameObject* match = nullptr;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->GetName() == name) {
            match = o.get();
            break;
        }
    }
    // A scene that looks up ever new names is not what this is for; it just starts afresh.
    if (found_.size() >= 32) found_.clear();
    found_.emplace_back(std::string(name), match);
    return match;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->CompareTag(tag)) out.push_back(o.get());
    }
    return out;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->GetTransform().GetParent()) out.push_back(o.get());
    }
    return out;
}

namespace {
// Null entries are the gaps that Forget leaves.
bool Runs(const Component* c) { return c && c->IsStartedAndActive(); }

// Components added by a call of this phase wait for the next frame: the count is taken first.
template <void (Component::*Hook)()>
void Visit(const std::vector<Component*>& list) {
    const std::size_t count = list.size();
    // Walks by index, since a hook that adds a component can reallocate the list.
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = list[i]; Runs(c)) (c->*Hook)();
    }
}
}  // namespace

void Scene::RunStarts() {
    // In creation order, and only what existed when the pass began. A Start may enable, create
    // or destroy others, so the place is kept as a creation number, not an index.
    auto earlier = [](const Component* c, std::uint64_t order) { return c->order_ < order; };
    // With 3 and 7 queued and `end` at 9, a component made by the Start of 3 gets number 9 and
    // stays queued for the next pass.
    const std::uint64_t end = nextOrder_;
    std::uint64_t from = 0;
    for (;;) {
        auto it = std::lower_bound(toStart_.begin(), toStart_.end(), from, earlier);
        if (it == toStart_.end() || (*it)->order_ >= end) return;
        Component* c = *it;
        from = c->order_ + 1;
        toStart_.erase(it);
        c->awaitingStart_ = false;
        // One that is inactive now has already left the queue; AwaitStart puts it back when its
        // object becomes active again.
        if (!c->started_ && !c->destroyed_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunFixedStep() {
    Time& time = app_.GetTime();
    time.BeginFixedStep();
    // FixedUpdate runs ahead of the physics step, so its changes count in this step; notifications
    // follow the step, and waiting sequences resume last.
    Visit<&Component::FixedUpdate>(fixedUpdaters_);
    if (physics_) {
        physics_->Step(time.FixedDeltaTime());
        physics_->DispatchNotifications();
    }
    sequences_.AfterFixedStep();
    time.EndFixedStep();
}

void Scene::RunUpdate() {
    Visit<&Component::Update>(updaters_);
    sequences_.AfterUpdate();
}

void Scene::RunLateUpdate() { Visit<&Component::LateUpdate>(lateUpdaters_); }

void Scene::FinishFrame() {
    // Only destruction leaves gaps in the lists.
    if (pendingComponents_.empty() && pendingObjects_.empty()) return;
    // Destruction can request more destruction (OnDestroy handlers); drain until quiet.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        // Moved out first, so requests made by an OnDestroy land in the emptied member lists and
        // are handled in the next round.
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                GameObject& owner = c->GetGameObject();
                DestroyComponentNow(*c);
                auto& list = owner.components_;
                // Frees the component, which DestroyComponentNow has by now removed from the
                // scene's lists.
                list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }),
                           list.end());
            }
        }
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objects) {
            // An object queued on its own may already have gone with its parent; its reference
            // then reads as null.
            if (GameObject* o = ref.Get()) DestroyNow(*o);
        }
    }
    for (auto* list : {&components_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
}

}  // namespace qd
