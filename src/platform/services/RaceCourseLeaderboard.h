#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The best laps of one course on this profile: the ten fastest, each with the day it was flown
// and the drone that flew it, fastest first.
class RaceCourseLeaderboard {
public:
    static constexpr std::size_t kSize = 10;

    struct Entry {
        double lapSeconds = 0.0;
        std::string date;   // "YYYY-MM-DD"
        std::string drone;  // the drone's name
    };

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    // Its place (0 the best), or -1 when it is slower than the ten kept. A lap as fast as one
    // kept goes after it: the earlier lap keeps its place.
    int Add(Entry entry);

    // One entry a line: seconds, date and drone, separated by tabs.
    std::string Serialize() const;
    // Lines that do not read as an entry are left out and counted in `skipped`; the rest are
    // kept, in order, ten at most.
    static RaceCourseLeaderboard Parse(std::string_view text, std::size_t* skipped = nullptr);

private:
    std::vector<Entry> entries_;
};

}  // namespace qd
