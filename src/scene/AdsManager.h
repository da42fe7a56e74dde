#pragma once

namespace qd {

class App;

// Pacing of interstitial adverts: at most one in each 180-second slot of running time, never in
// the first, and only on a return of the drone to its pad.
class AdsManager {
public:
    // The counter outlives scenes; it lives with the application, not in a static.
    struct Pacing {
        int adsviewed = 0;  // 180-second slot of the last advert shown
    };

    static void Init(App& app);
    static void Show(App& app);
};

}  // namespace qd
