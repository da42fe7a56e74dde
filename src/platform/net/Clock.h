#pragma once

#include <chrono>

namespace qd {

// A monotonic clock in seconds. The service client, the loopback network and the server all
// take one, so tests can drive time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// Seconds since the clock was made, from the system's monotonic clock.
class SteadyClock : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_;
};

}  // namespace qd
