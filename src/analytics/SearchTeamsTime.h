#pragma once

#include "analytics/PlayTimeCounter.h"

namespace qd {

// On the screen shown while the game searches for battle teams: reports how long the search has
// lasted, from each time the screen is switched on. The count of ticks carries over a second
// search in the same scene, so its reports go on from where the first left off.
class SearchTeamsTime : public PlayTimeCounter {
public:
    SearchTeamsTime() : PlayTimeCounter({0, 10, 20, 30, 40, 50, 60}) {}

    float startTime = 0.0f;  // game seconds: when the object was last switched on

    void OnEnable() override;

protected:
    double ElapsedSeconds() const override;
    void OnTenSeconds() override;

private:
    void SendIfDecided(int seconds);
};

}  // namespace qd
