/*
 * Counts log lines against two budgets, one per source over a window and one for all sources over
 * a second, and turns what was refused into summary lines. Allow settles the periods that are over
 * before it charges the new line; Sweep and Flush do it for sources that have gone quiet. Nothing
 * locks here, so calls from several threads need a lock around them.
 */
#include "server/LogLimiter.h"

namespace qd {

LogLimiter::LogLimiter(int perSource, double window, int perSecond)
    : perSource_(perSource), window_(window), perSecond_(perSecond) {}

// Leaves the budget as it was: the caller must reset or erase it, or the same count would be told
// twice.
void LogLimiter::Close(const std::string& source, Budget& budget, std::vector<std::string>& summaries) {
    if (budget.leftOut > 0) {
        summaries.push_back(std::to_string(budget.leftOut) + " more lines about " + source +
                            " were left out of the log");
    }
}

bool LogLimiter::Allow(const std::string& source, double now, std::vector<std::string>& summaries) {
    if (now - secondStart_ >= 1.0) {
        if (leftOutThisSecond_ > 0) {
            summaries.push_back(std::to_string(leftOutThisSecond_) +
                                " more lines were left out of the log in one second");
        }
        secondStart_ = now;
        usedThisSecond_ = 0;
        leftOutThisSecond_ = 0;
    }
    auto [it, fresh] = sources_.try_emplace(source);
    Budget& budget = it->second;
    if (fresh) {
        budget.windowStart = now;
    } else if (now - budget.windowStart >= window_) {
        Close(source, budget, summaries);
        budget = Budget{now, 0, 0};
    }
    // A limit of 0 is off. A refused line counts for its source and for the second, so two
    // summaries may include it. With 3 lines per source, five in one window leave 2 out.
    if ((perSource_ > 0 && budget.used >= perSource_) || (perSecond_ > 0 && usedThisSecond_ >= perSecond_)) {
        ++budget.leftOut;
        ++leftOutThisSecond_;
        return false;
    }
    ++budget.used;
    ++usedThisSecond_;
    return true;
}

void LogLimiter::Sweep(double now, std::vector<std::string>& summaries) {
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (now - it->second.windowStart >= window_) {
            Close(it->first, it->second, summaries);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
}

void LogLimiter::Flush(std::vector<std::string>& summaries) {
    for (auto& [source, budget] : sources_) Close(source, budget, summaries);
    sources_.clear();
    if (leftOutThisSecond_ > 0) {
        summaries.push_back(std::to_string(leftOutThisSecond_) + " more lines were left out of the log in one second");
    }
    // At -1 the next Allow, at any time from 0 on, opens a fresh second.
    secondStart_ = -1;
    usedThisSecond_ = 0;
    leftOutThisSecond_ = 0;
}

}  // namespace qd
