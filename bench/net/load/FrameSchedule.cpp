#include "FrameSchedule.h"

#include <algorithm>
#include <tuple>

namespace qd::load {

FrameSchedule::FrameSchedule(const std::vector<std::int64_t>& phases, std::int64_t period, std::int64_t work)
    : period_(period) {
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const auto client = static_cast<std::uint32_t>(i);
        const std::int64_t end = phases[i] + work;
        cycle_.push_back({phases[i], client, Step::Start, false});
        cycle_.push_back({end % period, client, Step::End, end >= period});
    }
    // At one moment a start goes first, so a frame of no work still takes in before it sends.
    std::sort(cycle_.begin(), cycle_.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.offset, a.step, a.client) < std::tie(b.offset, b.step, b.client);
    });
}

void FrameSchedule::Begin(std::int64_t epoch) {
    epoch_ = epoch;
    round_ = 0;
    at_ = 0;
    Load();
}

void FrameSchedule::Advance() {
    if (cycle_.empty()) return;
    if (++at_ == cycle_.size()) {
        at_ = 0;
        ++round_;
    }
    Load();
}

void FrameSchedule::Load() {
    // In the first period an end that wraps belongs to a frame before the first: skip it.
    while (round_ == 0 && at_ < cycle_.size() && cycle_[at_].wraps) {
        if (++at_ == cycle_.size()) {
            at_ = 0;
            ++round_;
        }
    }
    if (cycle_.empty()) return;
    const Entry& e = cycle_[at_];
    next_ = {epoch_ + round_ * period_ + e.offset, e.client, e.step};
}

}  // namespace qd::load
