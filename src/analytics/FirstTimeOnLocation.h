#pragma once

#include "analytics/PlayTimeCounter.h"

namespace qd {

// Reports the first visit to a location: "firstTime" at its start and then every ten seconds
// for as long as it lasts. A location with a stored total has been played before.
class FirstTimeOnLocation : public PlayTimeCounter {
public:
    FirstTimeOnLocation() : PlayTimeCounter({0, 10, 30, 60, 120, 180}) {}

    void Awake() override;
    void Start() override;

protected:
    double ElapsedSeconds() const override;
    void OnTenSeconds() override;

private:
    void SendFirstTime(int seconds);
};

}  // namespace qd
