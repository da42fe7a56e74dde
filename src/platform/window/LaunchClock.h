#pragma once

namespace qd {

// Time since the process was started by the system, so that start-up is measured from the
// player's click rather than from whenever main() got going (the loader and static
// initialisation count too).
class LaunchClock {
public:
    // Seconds, to about a hundredth. Where the system cannot say, from the first call.
    static double SecondsSinceLaunch();
};

}  // namespace qd
