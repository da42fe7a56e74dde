/*
 * Turns the elapsed seconds of a derived counter into ten-second ticks.
 */
#include "analytics/PlayTimeCounter.h"

namespace qd {

void PlayTimeCounter::Update() {
    const auto tens = static_cast<long long>(ElapsedSeconds() / 10.0);
    // At 35 s with a count of 1, this frame makes it 2 and the next 3.
    if (tens - tenSecondsCount >= 1) {
        // Raised before the call, because overrides compute their seconds from it.
        ++tenSecondsCount;
        OnTenSeconds();
    }
}

bool PlayTimeCounter::DecideToSend(int currentTime) const {
    return TimeCounter::DecideToSend(currentTime, sendTimeOptions, clampMaxTime, filterTime);
}

}  // namespace qd
