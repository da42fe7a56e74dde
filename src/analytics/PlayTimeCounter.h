#pragma once

#include <vector>

#include "analytics/TimeCounter.h"
#include "platform/core/Component.h"

namespace qd {

// The ten-second tick the three play-time counters share, with their sending settings. Every
// frame at most one tick runs, so after a long frame the missed ones follow on the next frames.
class PlayTimeCounter : public Component {
public:
    SendTimeOptions sendTimeOptions = SendTimeOptions::filter;
    int clampMaxTime = 60;        // seconds
    std::vector<int> filterTime;  // seconds
    int tenSecondsCount = 0;

    void Update() override;

protected:
    explicit PlayTimeCounter(std::vector<int> filter) : filterTime(std::move(filter)) {}

    // Seconds counted so far.
    virtual double ElapsedSeconds() const = 0;
    virtual void OnTenSeconds() = 0;
    bool DecideToSend(int currentTime) const;
};

}  // namespace qd
