#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace qd {

// Keeps a flood from one sender, or from many, out of the log: each source has its share of
// lines per window and all sources together their share per second. What goes past is counted
// and told in one line once its window is over, so nothing is hidden without a trace.
class LogLimiter {
public:
    LogLimiter(int perSource, double window, int perSecond);

    // Whether a line about `source` may be written now. Lines that say what was left out and are
    // due by now are added to `summaries`, to be written first.
    bool Allow(const std::string& source, double now, std::vector<std::string>& summaries);
    // Closes the windows that are over.
    void Sweep(double now, std::vector<std::string>& summaries);
    // Closes every window, over or not: the last lines of a server that stops.
    void Flush(std::vector<std::string>& summaries);
    std::size_t Sources() const { return sources_.size(); }

private:
    struct Budget {
        double windowStart = 0;
        int used = 0;
        int leftOut = 0;
    };
    void Close(const std::string& source, Budget& budget, std::vector<std::string>& summaries);

    int perSource_;
    double window_;
    int perSecond_;
    std::unordered_map<std::string, Budget> sources_;
    double secondStart_ = -1;
    int usedThisSecond_ = 0;
    int leftOutThisSecond_ = 0;
};

}  // namespace qd
