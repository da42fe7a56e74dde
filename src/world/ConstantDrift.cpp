/*
 * Scales speed by the fixed step: 5 units per second over 0.02 s moves 0.1.
 */
#include "world/ConstantDrift.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace qd {

void ConstantDrift::FixedUpdate() { GetTransform().Translate(speed * GetTime().FixedDeltaTime(), true); }

}  // namespace qd
