/*
 * Scales the velocity by the fixed step, so the distance covered does not depend on the frame
 * rate.
 */
#include "ui/UlitityMove.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace qd {

void UlitityMove::FixedUpdate() { GetTransform().Translate(speed * GetTime().FixedDeltaTime(), true); }

}  // namespace qd
