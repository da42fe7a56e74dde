/*
 * Start stores the home position; each physics step compares squared distances, so a length of 10
 * triggers at 100 without a square root.
 */
#include "world/WrapAroundMover.h"

#include "platform/core/Transform.h"

namespace qd {

void WrapAroundMover::Start() { start_ = GetTransform().GetPosition(); }

void WrapAroundMover::FixedUpdate() {
    if (length <= 0.0f) return;
    if ((GetTransform().GetPosition() - start_).SqrMagnitude() >= length * length) GetTransform().SetPosition(start_);
}

}  // namespace qd
