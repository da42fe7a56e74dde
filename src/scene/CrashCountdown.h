#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace qd {

class Game;

// The wait between a crash and the respawn, counted in physics steps.
class CrashCountdown : public Component {
public:
    // Set when the scene is built.
    Ref<Game> game;
    float CrashResetTime = 3.0f;

    // Starts the countdown to the respawn unless one is already running: a crash is one
    // countdown, however many colliders or frames report it.
    void StartCrashCountdown();
    bool CrashCountdownRunning() const;
    void StopCrashCountdown() { StopSequence("CrashVoid"); }
    Sequence CrashVoid();
};

}  // namespace qd
