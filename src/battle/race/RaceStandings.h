#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qd {

// Where every racer of an online race stands, built alike on every client from the same
// reports: each racer's own gate passes, timed on the room's shared clock. A pilot's place
// while racing goes by gates passed and then by who passed the last of them first; the finish
// order by the finish times alone, ties by actor number, so that every client that heard the
// same reports puts the racers in the same order.
//
// A race starts at one moment for all (`Begin`), at gate count 0. The first pass of the
// course's first gate is the start line; every lap ends at that gate again, and the race after
// `laps` of them.
class RaceStandings {
public:
    // Why a report was turned away; a refused report leaves the standings as they were.
    enum class Verdict {
        Taken,
        UnknownRacer,  // not one of the race's racers, or dropped out
        OutOfOrder,    // not the gate after its last one
        TooEarly,      // before the start or before its last gate
        InTheFuture,   // a time the clock has not reached
        AlreadyDone,   // finished, or the race is over
    };

    struct Racer {
        int actor = 0;
        std::string name;
        // The service time of each gate passed, in order.
        std::vector<double> passes;
        bool dropped = false;
    };

    RaceStandings(int gatesPerLap, int laps);

    int GatesPerLap() const { return gatesPerLap_; }
    int Laps() const { return laps_; }
    // Gate passes from the start to the finish.
    int GatesToFinish() const { return laps_ * gatesPerLap_ + 1; }

    void AddRacer(int actor, std::string name);
    // The race clock's zero, on the service clock.
    void Begin(double startTime);
    bool Begun() const { return start_.has_value(); }
    double StartTime() const { return start_.value_or(0.0); }

    // Racer `actor` has passed `gates` gates, the last at `time`; `now` is the service clock
    // here as the report is read.
    Verdict Report(int actor, std::uint32_t gates, double time, double now);
    // Gone from the room: it is waited for no longer, and keeps a place only if it finished.
    void Drop(int actor);

    // Racing and finished racers, the leader first; those who dropped out before the finish
    // are left out.
    std::vector<int> Order() const;
    // 1 for the leader; 0 for one not in the order.
    int PlaceOf(int actor) const;
    int RacingCount() const;
    // Seconds behind the racer ahead at the last gate this racer passed; none for the leader or
    // before its first gate.
    std::optional<double> GapToAhead(int actor) const;

    bool Finished(int actor) const;
    // Seconds from the start to the finish.
    std::optional<double> TotalTime(int actor) const;
    std::optional<double> BestLap(int actor) const;
    std::optional<double> FirstFinish() const;
    // Every racer left has finished, or the time for the rest ran out.
    bool Over(double now) const;

    // The finishers in finish order, then those still racing when it ended by their places,
    // then those who dropped out, by actor number.
    std::vector<int> ResultOrder() const;

    const Racer* Find(int actor) const;
    const std::vector<Racer>& Racers() const { return racers_; }

    // After the first finish the others have this long to finish too.
    static constexpr double kTimeAfterFirst = 60.0;
    // How far ahead of this client's clock a report may lie: another client's estimate of the
    // shared clock and its slewing.
    static constexpr double kClockSlack = 1.0;

private:
    Racer* FindMutable(int actor);
    bool Ahead(const Racer& a, const Racer& b) const;
    bool InTheOrder(const Racer& r) const;

    int gatesPerLap_;
    int laps_;
    std::optional<double> start_;
    std::vector<Racer> racers_;  // ascending actor numbers
};

}  // namespace qd
