#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/net/ServiceTypes.h"

namespace qd {

// The networked object of a scene object: which object of the room it stands for, who owns it,
// and the way the room service's stream reaches the observed component. A view that was never
// bound (a drone of free flight) is this client's own and streams nothing.
class NetworkView : public Component {
public:
    // The component whose state is streamed; it must be a StateStreamObserver.
    Ref<Component> observed;

    // Before the object wakes up: the spawner binds the views of what it makes.
    void Bind(const NetworkedObject& object);
    bool IsBound() const { return bound_; }
    std::uint32_t ObjectId() const { return object_.id; }
    int OwnerActor() const { return object_.ownerActor; }
    bool IsMine() const { return !bound_ || object_.isMine; }
    // The member who owns the object (the local player for an unbound one); null when the
    // owner is no longer in the room.
    const Player* Owner() const;

    void Awake() override;
    void OnDestroy() override;

private:
    NetworkedObject object_;
    bool bound_ = false;
};

}  // namespace qd
