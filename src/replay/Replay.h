#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

// A pose as a replay keeps it: the position to the millimetre and the rotation as its three
// smallest components, so that what is recorded and what is played are the same numbers.
struct ReplayPose {
    std::array<std::int32_t, 3> millimetres{};
    std::array<std::int16_t, 3> smallest{};
    std::uint8_t largest = 3;  // which component was left out: x, y, z or w

    static ReplayPose Of(Vector3 position, Quaternion rotation);
    Vector3 Position() const;
    Quaternion Rotation() const;
    bool operator==(const ReplayPose&) const = default;
};

// One drawn frame of the player's own flight: the sticks as they were held, what the drone
// could do, and where it was once the frame had moved it.
struct ReplayFrame {
    enum Flag : std::uint8_t { kMayFly = 1, kMotorsOn = 2, kDrone = 4, kCrashCountdown = 8 };
    std::int64_t timeUs = 0;
    // Left stick x, y, right stick x, y, each from -127 to 127.
    std::array<std::int8_t, 4> sticks{};
    std::uint8_t flags = 0;
    // How fast the speed label said it flew, m/s, as it was: the label rounds, and a figure
    // rounded here first could round the other way there.
    float speed = 0.0f;
    ReplayPose pose;
    bool operator==(const ReplayFrame&) const = default;
};

// Another drone this client saw, at the rate of the state streams it came by.
struct ReplaySample {
    std::int64_t timeUs = 0;
    std::uint16_t drone = 0;  // index into Replay::drones
    ReplayPose pose;
    bool operator==(const ReplaySample&) const = default;
};

struct ReplayEvent {
    enum class Kind : std::uint8_t {
        Gate = 1,          // a: the gate passed, b: milliseconds into the lap
        Lap = 2,           // a: laps finished, b: the lap's milliseconds
        Crash = 3,         // the player's drone crashed
        Hit = 4,           // a: the drone hit (index into drones), b: its health after, tenths
        BattleStart = 5,   //
        BattleResult = 6,  // a: 0 won, 1 lost, 2 no winner
        // A race's times are in hundredths of a second, the figures its displays show: a time
        // kept finer would round again on the way to the screen, and not always alike.
        RaceStart = 7,     // a: the race's laps, b: its racers
        RaceOrder = 8,     // a: the player's place (0: none), b: racers still racing
        RaceLap = 9,       // a: the player's lap under way
        RaceGap = 10,      // a: hundredths behind the racer ahead (-1: none)
        RaceOver = 11,     // a: the results that follow, one RaceResult each
        RaceResult = 12,   // a: the pilot (index into pilots), b: total hundredths (-1: not finished)
        RaceBestLap = 13,  // a: the pilot, b: the pilot's best lap, hundredths
    };
    static constexpr std::uint8_t kLastKind = 13;
    // The last kind the first files could hold.
    static constexpr std::uint8_t kLastKindOfVersion1 = 6;
    std::int64_t timeUs = 0;
    Kind kind = Kind::Crash;
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool operator==(const ReplayEvent&) const = default;
};

// A whole recorded flight.
struct Replay {
    static constexpr std::size_t kLongestName = 64;
    static constexpr std::size_t kMostDrones = 256;

    std::string map;
    std::string drone;  // the choice the player flew
    std::string date;   // local time the flight began, "YYYY-MM-DD HH:MM:SS"
    std::int64_t lengthUs = 0;
    // What each other drone was called; samples and events name them by their place here.
    std::vector<std::string> drones;
    // The pilots a race's results name, by their place here.
    std::vector<std::string> pilots;
    std::vector<ReplayFrame> frames;
    std::vector<ReplaySample> samples;
    std::vector<ReplayEvent> events;

    double Seconds() const { return static_cast<double>(lengthUs) * 1e-6; }
    bool operator==(const Replay&) const = default;
};

}  // namespace qd
