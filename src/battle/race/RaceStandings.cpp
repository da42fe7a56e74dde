/*
 * Keeps the gate passes of each racer and works out places, gaps, lap times and the end of the
 * race from them on demand. AddRacer and Begin come first, then Report appends one checked time
 * per pass, and Drop only marks a racer. The queries store nothing: Order filters the racers and
 * sorts them with Ahead, and PlaceOf, GapToAhead and ResultOrder build on it. A racer has finished
 * once it has GatesToFinish() passes, and FirstFinish sets the deadline that Report and Over
 * share.
 */
#include "battle/race/RaceStandings.h"

#include <algorithm>
#include <utility>

namespace qd {

// Both counts are raised to at least 1, so BestLap's step is never 0. With 4 gates and 3 laps the
// finish is pass 13.
RaceStandings::RaceStandings(int gatesPerLap, int laps)
    : gatesPerLap_(std::max(1, gatesPerLap)), laps_(std::max(1, laps)) {}

// Inserts at the sorted position, so the order in which racers join does not matter. A known actor
// is left untouched, its name and dropped mark included. Inserting may move the racers, so
// pointers from Find do not outlive it.
void RaceStandings::AddRacer(int actor, std::string name) {
    if (Find(actor)) return;
    const auto at =
        std::lower_bound(racers_.begin(), racers_.end(), actor, [](const Racer& r, int a) { return r.actor < a; });
    racers_.insert(at, Racer{actor, std::move(name), {}, false});
}

// The first start time stands; later calls change nothing.
void RaceStandings::Begin(double startTime) {
    if (!start_) start_ = startTime;
}

const RaceStandings::Racer* RaceStandings::Find(int actor) const {
    const auto it = std::find_if(racers_.begin(), racers_.end(), [&](const Racer& r) { return r.actor == actor; });
    return it == racers_.end() ? nullptr : &*it;
}

RaceStandings::Racer* RaceStandings::FindMutable(int actor) {
    return const_cast<Racer*>(std::as_const(*this).Find(actor));
}

RaceStandings::Verdict RaceStandings::Report(int actor, std::uint32_t gates, double time, double now) {
    Racer* racer = FindMutable(actor);
    if (!racer || racer->dropped) return Verdict::UnknownRacer;
    if (!start_) return Verdict::TooEarly;
    const auto passed = static_cast<int>(racer->passes.size());
    if (passed >= GatesToFinish()) return Verdict::AlreadyDone;
    // `gates` counts the new pass too: after 3 passes only 4 is taken, so a repeated 3 or an early
    // 5 is refused.
    if (gates != static_cast<std::uint32_t>(passed) + 1) return Verdict::OutOfOrder;
    // A time equal to the start or to the last pass is accepted, so `passes` never falls.
    if (time < *start_ || (!racer->passes.empty() && time < racer->passes.back())) return Verdict::TooEarly;
    if (time > now + kClockSlack) return Verdict::InTheFuture;
    // Judged by the time of the pass, not by when the report arrived, so that every client
    // draws the line in the same place.
    if (const auto first = FirstFinish(); first && time > *first + kTimeAfterFirst) return Verdict::AlreadyDone;
    racer->passes.push_back(time);
    return Verdict::Taken;
}

void RaceStandings::Drop(int actor) {
    if (Racer* racer = FindMutable(actor)) racer->dropped = true;
}

bool RaceStandings::Finished(int actor) const {
    const Racer* racer = Find(actor);
    return racer && static_cast<int>(racer->passes.size()) >= GatesToFinish();
}

bool RaceStandings::InTheOrder(const Racer& r) const {
    // One who leaves after the finish keeps the place it finished in.
    return !r.dropped || static_cast<int>(r.passes.size()) >= GatesToFinish();
}

// A strict order, as std::sort requires: actor numbers are unique, so no two racers tie.
bool RaceStandings::Ahead(const Racer& a, const Racer& b) const {
    const bool aDone = static_cast<int>(a.passes.size()) >= GatesToFinish();
    const bool bDone = static_cast<int>(b.passes.size()) >= GatesToFinish();
    if (aDone != bDone) return aDone;
    if (a.passes.size() != b.passes.size()) return a.passes.size() > b.passes.size();
    // The counts are equal here, so `b` has a last pass whenever `a` has one.
    if (!a.passes.empty() && a.passes.back() != b.passes.back()) return a.passes.back() < b.passes.back();
    return a.actor < b.actor;
}

std::vector<int> RaceStandings::Order() const {
    std::vector<const Racer*> in;
    for (const Racer& r : racers_) {
        if (InTheOrder(r)) in.push_back(&r);
    }
    std::sort(in.begin(), in.end(), [this](const Racer* a, const Racer* b) { return Ahead(*a, *b); });
    std::vector<int> order;
    order.reserve(in.size());
    for (const Racer* r : in) order.push_back(r->actor);
    return order;
}

int RaceStandings::PlaceOf(int actor) const {
    const auto order = Order();
    const auto it = std::find(order.begin(), order.end(), actor);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin()) + 1;
}

int RaceStandings::RacingCount() const {
    return static_cast<int>(
        std::count_if(racers_.begin(), racers_.end(), [this](const Racer& r) { return InTheOrder(r); }));
}

std::optional<double> RaceStandings::GapToAhead(int actor) const {
    const int place = PlaceOf(actor);
    const Racer* racer = Find(actor);
    if (place <= 1 || !racer || racer->passes.empty()) return std::nullopt;
    // Places count from 1, so the racer ahead of place 3 is at index 1.
    const Racer* ahead = Find(Order()[static_cast<std::size_t>(place - 2)]);
    const std::size_t gate = racer->passes.size() - 1;
    if (!ahead || ahead->passes.size() <= gate) return std::nullopt;
    // With passes at 10 and 20 behind a racer with 9, 18 and 27, the gap is 20 - 18 = 2.
    return racer->passes[gate] - ahead->passes[gate];
}

std::optional<double> RaceStandings::TotalTime(int actor) const {
    if (!Finished(actor) || !start_) return std::nullopt;
    return Find(actor)->passes[static_cast<std::size_t>(GatesToFinish() - 1)] - *start_;
}

// With 4 gates a lap the laps are passes 0 to 4, 4 to 8 and so on; there is none before the fifth
// pass.
std::optional<double> RaceStandings::BestLap(int actor) const {
    const Racer* racer = Find(actor);
    if (!racer) return std::nullopt;
    std::optional<double> best;
    // Pass 0 is the start line; a lap runs from one pass of the first gate to the next.
    for (std::size_t end = static_cast<std::size_t>(gatesPerLap_); end < racer->passes.size();
         end += static_cast<std::size_t>(gatesPerLap_)) {
        const double lap = racer->passes[end] - racer->passes[end - static_cast<std::size_t>(gatesPerLap_)];
        if (!best || lap < *best) best = lap;
    }
    return best;
}

// Looks at every racer, as they are stored by actor number. One who finished and then dropped
// still counts, so leaving does not move the deadline.
std::optional<double> RaceStandings::FirstFinish() const {
    std::optional<double> first;
    for (const Racer& r : racers_) {
        if (static_cast<int>(r.passes.size()) < GatesToFinish()) continue;
        const double t = r.passes[static_cast<std::size_t>(GatesToFinish() - 1)];
        if (!first || t < *first) first = t;
    }
    return first;
}

bool RaceStandings::Over(double now) const {
    if (const auto first = FirstFinish(); first && now >= *first + kTimeAfterFirst) return true;
    for (const Racer& r : racers_) {
        if (!r.dropped && static_cast<int>(r.passes.size()) < GatesToFinish()) return false;
    }
    // A race without racers is not over, but one whose racers have all dropped out is.
    return !racers_.empty();
}

std::vector<int> RaceStandings::ResultOrder() const {
    std::vector<int> order = Order();
    for (const Racer& r : racers_) {
        if (!InTheOrder(r)) order.push_back(r.actor);
    }
    return order;
}

}  // namespace qd
