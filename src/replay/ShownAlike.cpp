/*
 * Copies the leader's own active flag to the follower on each Update, calling SetActive only when
 * they differ.
 */
#include "replay/ShownAlike.h"

#include "platform/core/GameObject.h"

namespace qd {

void ShownAlike::Update() {
    const GameObject* lead = leader.Get();
    GameObject* follow = follower.Get();
    if (!lead || !follow) return;
    if (follow->IsActiveSelf() != lead->IsActiveSelf()) follow->SetActive(lead->IsActiveSelf());
}

}  // namespace qd
