/*
 * Adds up frame times and destroys the object once the sum reaches the limit.
 */
#include "world/TimedDestroy.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace qd {

void TimedDestroy::Update() {
    age += GetTime().DeltaTime();
    if (age >= seconds) GetScene().Destroy(GetGameObject());
}

}  // namespace qd
