#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

// A lap as it was flown, to race against: the racer's pose a few times a second from the
// moment it passed the first gate, and the time at which it passed each of the others.
class RaceCourseGhost {
public:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    struct Sample {
        double t = 0.0;  // seconds since the lap began
        Pose pose;
    };

    double lapSeconds = 0.0;
    // Seconds since the lap began at gates 1, 2, ... and back at gate 0 (the lap itself).
    std::vector<double> splits;
    std::vector<Sample> samples;

    bool Empty() const { return samples.empty(); }
    // Where the racer was `t` seconds into the lap, between the two samples around it; held at
    // the first and last sample outside them. Needs a sample.
    Pose At(double t) const;

    // Text: a header line, the splits on one line, then a sample a line.
    std::string Serialize() const;
    // Null for text that is not a whole ghost: a short or damaged one is never half replayed.
    static std::optional<RaceCourseGhost> Parse(std::string_view text);
};

}  // namespace qd
