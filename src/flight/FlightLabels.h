#pragma once

namespace qd {

class Component;
struct PilotScreens;

// The scene controller's height and speed labels, written by whichever flight model the
// player's drone carries.
class FlightLabels {
public:
    // On every frame of alternate quarter seconds of running time (the labels hold still in
    // between): the ground distance straight below `drone`'s object within 100 m, and `speed`
    // (m/s) in the units the player chose, rounded half to even.
    static void Refresh(const Component& drone, const PilotScreens& screens, float speed);
};

}  // namespace qd
