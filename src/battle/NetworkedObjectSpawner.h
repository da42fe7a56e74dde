#pragma once

#include <cstdint>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"

namespace qd {

class GameObject;

// Makes the scene objects of the room's networked objects: another member's from its template
// as the service announces it (those already in a room just joined among them), the player's
// own when the game asks; and takes each away when the service removes it (its owner left, or
// this client left the room).
class NetworkedObjectSpawner : public Component, public ServiceListener {
public:
    void Awake() override;

    // The object's template at its pose, its NetworkView bound before it wakes up. Null for a
    // template this game does not have.
    GameObject* Spawn(const NetworkedObject& object);
    GameObject* Find(std::uint32_t objectId) const;

    void OnObjectCreated(const NetworkedObject& object) override;
    void OnObjectRemoved(const NetworkedObject& object) override;

private:
    std::map<std::uint32_t, Ref<GameObject>> spawned_;
    ServiceSubscription subscription_;
};

}  // namespace qd
