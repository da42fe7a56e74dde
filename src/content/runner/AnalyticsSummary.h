#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qd {

class Preferences;

// What a profile's analytics log and its stored play time add up to, for a person to read:
// `quadrift analytics [--profile DIR]`.
class AnalyticsSummary {
public:
    struct Location {
        std::string name;
        int seconds = 0;       // stored total, in steps of ten
        bool fromLog = false;  // no stored total: the largest the log reported
        int visits = 0;        // "LocationVisited" events in the log
    };

    // Lines that are not one JSON object with a text "event" are counted and left out.
    void ReadLog(std::FILE* log);
    void ReadStore(const Preferences& prefs);
    void Print(std::FILE* out) const;

    const std::map<std::string, int>& EventCounts() const { return events_; }
    std::vector<Location> Locations() const;
    int Unreadable() const { return unreadable_; }

private:
    std::map<std::string, int> events_;
    std::map<std::string, int> timeKinds_;  // "Time" events by what they measure
    std::map<std::string, Location> locations_;
    int total_ = 0;
    int unreadable_ = 0;
    int firstUnreadableLine_ = 0;
    std::string firstTime_, lastTime_;
    int visitedCount_ = -1;  // the stored count of different locations, -1 without a store
};

// Reads DIR/analytics.jsonl and DIR/prefs.db (neither is created or changed) and prints the
// summary. Returns the exit code: 0, or 1 when a file exists but cannot be read.
int RunAnalyticsCommand(const std::filesystem::path& profile, std::FILE* out, std::FILE* err);

}  // namespace qd
