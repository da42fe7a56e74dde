#include "scene/CrashCountdown.h"

#include <cmath>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "scene/Game.h"

namespace qd {

void CrashCountdown::StartCrashCountdown() {
    // The body and each of its guards report the same hit, a bouncing drone hits again, and the
    // range check crashes it on every frame until the respawn: each of those restarting or
    // adding a countdown would bring the drone back early.
    if (CrashCountdownRunning()) return;
    CrashResetTime = 3.0f;
    StartSequence(CrashVoid(), "CrashVoid");
}

bool CrashCountdown::CrashCountdownRunning() const { return GetScene().GetSequences().Running(*this, "CrashVoid") > 0; }

Sequence CrashCountdown::CrashVoid() {
    const float step = GetTime().FixedDeltaTime();
    // Counted in whole physics steps: 150 subtractions of 0.02 from 3 leave float dust above
    // zero and would cost one step more.
    long steps = step > 0.0f ? std::lround(CrashResetTime / step) : 0;
    while (steps > 0) {
        --steps;
        CrashResetTime = static_cast<float>(steps) * step;
        co_await WaitForFixedStep{};
    }
    if (Game* pilot = game.Get()) pilot->ReturnToDrones();
}

}  // namespace qd
