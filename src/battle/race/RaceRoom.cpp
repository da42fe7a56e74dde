/*
 * Keeps one client's view of a race in step with the room. The start and the gate passes travel as
 * the same progress report, in which gate count 0 means the start; passes are numbered from 1
 * across all laps. Local and remote passes both go through the standings, which decide whether
 * they count.
 */
#include "battle/race/RaceRoom.h"

#include "platform/net/RoomService.h"

namespace qd {

RaceRoom::RaceRoom(RoomService& rooms, int gatesPerLap, int laps) : rooms_(rooms), standings_(gatesPerLap, laps) {
    subscription_.Subscribe(rooms, *this);
}

int RaceRoom::LocalActor() const { return rooms_.LocalPlayer().actorNumber; }

bool RaceRoom::StartCountdown() {
    if (Begun() || !rooms_.InRoom() || !rooms_.IsMasterClient()) return false;
    const double now = rooms_.ServiceTime();
    // Sent before it is begun here, so a failed send leaves the countdown unstarted and the call
    // can be repeated.
    if (!rooms_.SendRaceProgress(0, now)) return false;
    Begin(now);
    return true;
}

void RaceRoom::Begin(double countdownStart) {
    // Whoever is in the room as the countdown starts races; the room is closed to others by then.
    for (const Player& p : rooms_.PlayerList()) standings_.AddRacer(p.actorNumber, p.nickname);
    // A countdown begun at service time 100.0 starts the race at 103.0.
    standings_.Begin(countdownStart + kCountdown);
}

bool RaceRoom::Racing() const {
    return Begun() && rooms_.ServiceTime() >= StartTime() && !standings_.Finished(LocalActor()) && !Over();
}

int RaceRoom::GatesPassed() const {
    const RaceStandings::Racer* me = standings_.Find(LocalActor());
    return me ? static_cast<int>(me->passes.size()) : 0;
}

void RaceRoom::PassedGate() {
    if (!Racing()) return;
    const double now = rooms_.ServiceTime();
    const auto gates = static_cast<std::uint32_t>(GatesPassed() + 1);
    // Judged here first: a pass the standings turn down is neither sent nor announced.
    if (standings_.Report(LocalActor(), gates, now, now) != RaceStandings::Verdict::Taken) return;
    rooms_.SendRaceProgress(gates, now);
    if (onPass) onPass(LocalActor());
}

bool RaceRoom::Over() const { return Begun() && standings_.Over(rooms_.ServiceTime()); }

void RaceRoom::OnRaceProgress(int actorNumber, std::uint32_t gates, double time) {
    if (gates == 0) {
        // The start is the master client's to give, once.
        if (!Begun() && actorNumber == rooms_.MasterClientActor() &&
            time <= rooms_.ServiceTime() + RaceStandings::kClockSlack) {
            Begin(time);
            return;
        }
        ++refused_;
        return;
    }
    if (standings_.Report(actorNumber, gates, time, rooms_.ServiceTime()) != RaceStandings::Verdict::Taken) {
        ++refused_;
        return;
    }
    if (onPass) onPass(actorNumber);
}

void RaceRoom::OnPlayerLeftRoom(const Player& player) { standings_.Drop(player.actorNumber); }

}  // namespace qd
