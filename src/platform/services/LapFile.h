#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/RaceCourseGhost.h"

namespace qd {

// A best lap as pilots hand it to each other: the course it was flown on, the drone, the pilot
// and the lap itself, as a ghost to race. The format is written down in docs/laps.md.
struct SharedLap {
    std::string map;                // the map's name, which is its scene's
    std::uint16_t courseIndex = 0;  // the course's place in the map's file, from 0
    std::string drone;              // the drone's template name
    std::string pilot;
    RaceCourseGhost ghost;
};

class LapFile {
public:
    static constexpr std::uint16_t kVersion = 1;
    // Far beyond a lap of an hour at the game's ten poses a second; a longer file is no lap.
    static constexpr std::size_t kMostBytes = 1 << 20;
    static constexpr std::size_t kMostSamples = 18000;
    // As many gate times as the profile's store of ghosts reads back.
    static constexpr std::size_t kMostSplits = 1000;
    static constexpr std::size_t kMostNameBytes = 96;
    static constexpr double kLongestLap = 3600.0;
    // No course is flown round faster; a shorter lap would not survive the store's rounding.
    static constexpr double kShortestLap = 1.0;

    static std::vector<std::uint8_t> Write(const SharedLap& lap);

    // The lap, or what is wrong with the bytes in a few words ("not a lap file", "samples cut
    // short"). Every length and count is checked before it is read; times must rise, the lap
    // must begin at 0 and end at its lap time, and every pose must be a pose.
    static std::variant<SharedLap, std::string> Read(std::span<const std::uint8_t> bytes);

    // Why the lap could not have been flown by a drone no faster than `topSpeed` (m/s): the
    // first pair of poses further apart than that speed covers in the time between them.
    // Empty for a lap that could have been.
    static std::string Unflyable(const RaceCourseGhost& ghost, float topSpeed);
};

}  // namespace qd
