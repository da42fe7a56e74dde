#pragma once

#include <optional>

#include "platform/math/Vector3.h"

namespace qd {

class RaceCourse;
class Scene;

// Where a racer flies next on the open course: the line through the openings a pilot takes,
// lining up in front of the lit gate when it comes at it from the side and then punching
// through it, aiming past it so as not to slow down in it.
class RaceLine {
public:
    // The point to make for from `position`; none without a lit gate.
    static std::optional<Vector3> NextPoint(const RaceCourse& course, Vector3 position);
    // The same for the player of `scene` while its online race is on; none before the start,
    // after its finish or outside a race.
    static std::optional<Vector3> NextPointInRace(Scene& scene, Vector3 position);

    // How far before the gate a racer coming in from the side lines up, and how far past it it
    // aims once lined up, metres.
    static constexpr float kLineUp = 4.0f;
    static constexpr float kThrough = 12.0f;
    // How far beside the opening a racer that missed it goes back round.
    static constexpr float kRoundTheSide = 5.0f;
};

}  // namespace qd
