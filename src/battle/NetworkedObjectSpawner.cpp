#include "battle/NetworkedObjectSpawner.h"

#include <cmath>

#include "battle/NetworkView.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"

namespace qd {

namespace {

// No map reaches this far from its origin: an object made farther off is at no place of ours,
// and its parts' places, undone through its scale, could pass the largest float.
constexpr float kFarthest = 1e5f;

// Where a member said its object was made: what a peer sends is checked like any other value,
// and a pose that cannot be is made the origin until the object's first state places it.
void PlaceAt(Transform& t, const Pose& p) {
    const bool at = std::fabs(p.px) <= kFarthest && std::fabs(p.py) <= kFarthest && std::fabs(p.pz) <= kFarthest;
    Quaternion q{p.qx, p.qy, p.qz, p.qw};
    const float norm = Quaternion::Dot(q, q);
    q = std::isfinite(norm) && norm > 1e-6f ? q.Normalized() : Quaternion::Identity();
    t.SetPositionAndRotation(at ? Vector3{p.px, p.py, p.pz} : Vector3::Zero(), q);
}

}  // namespace

void NetworkedObjectSpawner::Awake() { subscription_.Subscribe(GetApp().GetRooms(), *this); }

GameObject* NetworkedObjectSpawner::Spawn(const NetworkedObject& object) {
    App& app = GetApp();
    const TemplateBuilder* builder = app.FindTemplate(object.templateName);
    if (!builder) {
        app.GetLog().Warning("the room holds a \"" + object.templateName +
                             "\", which this game cannot make; it is left out");
        return nullptr;
    }
    Scene& scene = GetScene();
    GameObject* root = nullptr;
    {
        // As Scene::Instantiate does, with the view told what it stands for before anything
        // on the object wakes up and asks.
        Scene::ConstructionScope scope(scene);
        root = &(*builder)(scene);
        if (auto* view = root->GetComponent<NetworkView>()) view->Bind(object);
        PlaceAt(root->GetTransform(), object.pose);
    }
    spawned_[object.id] = root;
    return root;
}

GameObject* NetworkedObjectSpawner::Find(std::uint32_t objectId) const {
    const auto it = spawned_.find(objectId);
    return it == spawned_.end() ? nullptr : it->second.Get();
}

void NetworkedObjectSpawner::OnObjectCreated(const NetworkedObject& object) {
    if (object.isMine || Find(object.id)) return;
    Spawn(object);
}

void NetworkedObjectSpawner::OnObjectRemoved(const NetworkedObject& object) {
    const auto it = spawned_.find(object.id);
    if (it == spawned_.end()) return;
    if (GameObject* o = it->second.Get()) GetScene().Destroy(*o);
    spawned_.erase(it);
}

}  // namespace qd
