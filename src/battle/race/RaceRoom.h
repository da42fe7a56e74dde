#pragma once

#include <cstdint>
#include <functional>

#include "battle/race/RaceStandings.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"

namespace qd {

class RoomService;

// An online race as one client takes part in it, over the room it is in: the start every
// member takes from the master client, this pilot's gate passes sent to the others, and theirs
// heard and judged. The standings it keeps come out the same on every client that heard the
// same room.
//
// The master client starts the countdown with a report of gate count 0 timed at that moment;
// the race clock starts kCountdown seconds later for all. A start from anyone else is no start.
class RaceRoom : public ServiceListener {
public:
    RaceRoom(RoomService& rooms, int gatesPerLap, int laps);

    // The start rule is met here: the master client starts the countdown for the room, the
    // others wait for its word. False on a client that is not the master.
    bool StartCountdown();
    // The countdown has begun: the start is known.
    bool Begun() const { return standings_.Begun(); }
    // The service time the race clock starts at.
    double StartTime() const { return standings_.StartTime(); }
    bool Racing() const;
    // This pilot has flown through the gate it was to fly through next, now.
    void PassedGate();
    // This pilot's gate passes since its start.
    int GatesPassed() const;

    bool Over() const;
    const RaceStandings& Standings() const { return standings_; }
    int LocalActor() const;
    // Reports from the others that were turned away.
    int Refused() const { return refused_; }
    // Called for every gate pass taken, this pilot's and the others': the standings have moved.
    std::function<void(int actor)> onPass;

    void OnRaceProgress(int actorNumber, std::uint32_t gates, double time) override;
    void OnPlayerLeftRoom(const Player& player) override;

    static constexpr double kCountdown = 3.0;

private:
    void Begin(double countdownStart);

    RoomService& rooms_;
    RaceStandings standings_;
    int refused_ = 0;
    ServiceSubscription subscription_;
};

}  // namespace qd
