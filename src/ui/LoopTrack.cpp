/*
 * Start stores the reference position; each physics step compares squared lengths with it, which
 * spares a square root.
 */
#include "ui/LoopTrack.h"

#include "platform/core/Transform.h"

namespace qd {

void LoopTrack::Start() { start_ = GetTransform().GetPosition(); }

void LoopTrack::FixedUpdate() {
    if (length <= 0.0f) return;
    if ((GetTransform().GetPosition() - start_).SqrMagnitude() >= length * length) GetTransform().SetPosition(start_);
}

}  // namespace qd
