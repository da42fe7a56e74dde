#pragma once

#include <string>

#include "analytics/PlayTimeCounter.h"

namespace qd {

// Keeps a location's time over all visits in steps of ten seconds, and reports the totals that
// the sending rule lets through (with the defaults 10, 30, 60, 120 and 180 s, and a stored total
// of one of those once more at the start of a visit).
class TotalTimeOnLocation : public PlayTimeCounter {
public:
    TotalTimeOnLocation() : PlayTimeCounter({0, 10, 30, 60, 120, 180}) {}

    std::string savedNameForPrefs;  // the location's total-time key

    void Start() override;

protected:
    double ElapsedSeconds() const override;
    void OnTenSeconds() override;

private:
    void SendIfDecided(int total);
};

}  // namespace qd
