#include "battle/NetworkView.h"

#include "battle/StateStreamObserver.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/net/RoomService.h"

namespace qd {

void NetworkView::Bind(const NetworkedObject& object) {
    object_ = object;
    bound_ = true;
}

const Player* NetworkView::Owner() const {
    RoomService& rooms = GetApp().GetRooms();
    if (!bound_) return &rooms.LocalPlayer();
    return rooms.FindPlayer(object_.ownerActor);
}

void NetworkView::Awake() {
    if (!bound_) return;
    // Only what is shown streams: a drone switched off (a dead one) neither writes nor takes
    // the writes of its owner.
    GetApp().GetRooms().SetStreamObserver(
        object_.id, [view = Ref<NetworkView>(this)](StateStream& stream, const MessageInfo& info) {
            NetworkView* v = view.Get();
            if (!v || v->IsDestroyed() || !v->GetGameObject().IsActiveInHierarchy()) return;
            if (auto* target = dynamic_cast<StateStreamObserver*>(v->observed.Get()))
                target->OnStateStream(stream, info);
        });
}

void NetworkView::OnDestroy() {
    if (!bound_) return;
    RoomService& rooms = GetApp().GetRooms();
    if (!rooms.FindObject(object_.id)) return;
    rooms.SetStreamObserver(object_.id, nullptr);
    // An own object taken out of the scene goes out of the room with it.
    if (object_.isMine) rooms.Destroy(object_.id);
}

}  // namespace qd
