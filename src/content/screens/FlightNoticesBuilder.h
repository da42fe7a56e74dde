#pragma once

namespace qd {

class GameObject;
class UiBuilder;

struct FlightNoticesRefs {
    GameObject* zeroThrottle = nullptr;  // while the motors wait for a low throttle stick
    GameObject* noSignal = nullptr;      // over the whole view during the crash countdown
};

// The notices over the flying view, both hidden at first.
FlightNoticesRefs BuildFlightNotices(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
