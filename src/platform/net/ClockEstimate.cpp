/*
 * Maintains the offset from local to server time. Seed may supply a provisional offset, AddSample
 * records pings in a ring and picks a target, and Advance creeps towards it as local time passes.
 */
#include "platform/net/ClockEstimate.h"

#include <algorithm>
#include <cmath>

namespace qd {

void ClockEstimate::Reset() { *this = ClockEstimate{}; }

void ClockEstimate::Seed(double localNow, double serverTime) {
    // The negated comparison also rejects NaN.
    if (seeded_ || !(std::abs(serverTime) <= kLongestServerTime)) return;
    offset_ = target_ = serverTime - localNow;
    lastAdvance_ = localNow;
    seeded_ = true;
}

void ClockEstimate::AddSample(double localSent, double localReceived, double serverTime) {
    const double rtt = localReceived - localSent;
    if (!(rtt >= 0 && rtt <= kLongestRoundTrip) || !(std::abs(serverTime) <= kLongestServerTime)) return;
    // Sent at 10.0, received at 10.2 with server time 50: rtt is 0.2 and the offset 50.1 - 10.2 =
    // 39.9.
    samples_[next_] = {rtt, serverTime + rtt / 2 - localReceived};
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    smoothedRtt_ = count_ == 1 ? rtt : smoothedRtt_ + (rtt - smoothedRtt_) / 8;
    ChooseTarget();
    // The greeting's time carries an unknown one-way delay; the first real sample replaces it.
    if (!fromSample_) {
        offset_ = target_;
        lastAdvance_ = localReceived;
        seeded_ = true;
        fromSample_ = true;
    }
}

// Needs at least one sample; AddSample stores one before calling.
void ClockEstimate::ChooseTarget() {
    const Sample* best = &samples_[0];
    for (std::size_t i = 1; i < count_; ++i) {
        if (samples_[i].rtt < best->rtt) best = &samples_[i];
    }
    target_ = best->offset;
}

void ClockEstimate::Advance(double localNow) {
    if (!seeded_) return;
    const double elapsed = localNow - lastAdvance_;
    // A repeated or earlier time leaves lastAdvance_ alone, so no interval is counted twice.
    if (elapsed <= 0) return;
    lastAdvance_ = localNow;
    const double step = kSlewRate * elapsed;
    offset_ += std::clamp(target_ - offset_, -step, step);
}

double ClockEstimate::BestRoundTrip() const {
    double best = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (i == 0 || samples_[i].rtt < best) best = samples_[i].rtt;
    }
    return best;
}

}  // namespace qd
