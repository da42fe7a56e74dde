#pragma once

#include <array>
#include <cstddef>

namespace qd {

// The client's estimate of the service clock from timestamped pings. Each pong gives an offset
// (server time + half the round trip − local time); the sample with the lowest round trip of the
// last kWindow is the best one, because queueing only ever adds delay. The estimate moves
// towards that sample's offset by at most kSlewRate seconds per local second, so the service
// clock never jumps and never runs backwards; only the very first sample sets it at once.
class ClockEstimate {
public:
    static constexpr std::size_t kWindow = 16;
    static constexpr double kSlewRate = 0.05;
    // A server's clock counts the seconds since it started, and a pong answers a ping of this
    // connection: a time beyond a century, or a round trip longer than a minute, is no server's
    // answer and is ignored, since it would throw the service clock and every tick counted from
    // it out of range.
    static constexpr double kLongestServerTime = 3.2e9;
    static constexpr double kLongestRoundTrip = 60.0;

    // Forgets everything: the next sample sets the clock (a new server has a new clock).
    void Reset();
    // A first guess before any pong, from the server's greeting.
    void Seed(double localNow, double serverTime);
    void AddSample(double localSent, double localReceived, double serverTime);
    // Moves the offset towards the best sample; called once per dispatch.
    void Advance(double localNow);

    bool HasEstimate() const { return seeded_; }
    double ServiceTime(double localNow) const { return localNow + offset_; }
    double Offset() const { return offset_; }
    double TargetOffset() const { return target_; }
    // Smoothed round trip in seconds, and the lowest of the window.
    double RoundTrip() const { return smoothedRtt_; }
    double BestRoundTrip() const;
    std::size_t SampleCount() const { return count_; }

private:
    struct Sample {
        double rtt = 0;
        double offset = 0;
    };
    void ChooseTarget();

    std::array<Sample, kWindow> samples_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    double offset_ = 0;
    double target_ = 0;
    double lastAdvance_ = 0;
    double smoothedRtt_ = 0;
    bool seeded_ = false;
    bool fromSample_ = false;
};

}  // namespace qd
