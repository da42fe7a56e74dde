#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qd::load {

// When each of a thread's clients starts and ends its frames. Every client runs a clock of the
// same period at a phase of its own, as games on separate machines do, so the thread needs only
// the cycle of one period's events, walked round and round.
class FrameSchedule {
public:
    enum class Step : std::uint8_t { Start, End };
    struct Event {
        std::int64_t at;  // nanoseconds, on the clock the schedule was begun on
        std::uint32_t client;
        Step step;
    };

    // `phases` in [0, period): where each client's frames start within the period.
    FrameSchedule(const std::vector<std::int64_t>& phases, std::int64_t period, std::int64_t work);

    // The first period begins at `epoch`; no frame ends before it has started.
    void Begin(std::int64_t epoch);
    const Event& Next() const { return next_; }
    void Advance();
    bool Empty() const { return cycle_.empty(); }

private:
    struct Entry {
        std::int64_t offset;  // within the period
        std::uint32_t client;
        Step step;
        bool wraps;  // an end that falls in the period after its start
    };

    void Load();

    std::vector<Entry> cycle_;
    std::int64_t period_;
    std::int64_t epoch_ = 0;
    std::int64_t round_ = 0;
    std::size_t at_ = 0;
    Event next_{0, 0, Step::Start};
};

}  // namespace qd::load
