#include "content/runner/AnalyticsSummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "analytics/AnalyticsEvents.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreError.h"
#include "profile/PrefKeys.h"

namespace qd {

namespace {

using Json = nlohmann::json;
namespace P = AnalyticsEvents::Param;

constexpr std::string_view kTotalSuffix = "_totalTime";

// "45 s", "2 min 05 s", "1 h 20 min".
std::string Duration(int seconds) {
    char text[48];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%d s", seconds);
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%d min %02d s", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%d h %02d min", seconds / 3600, seconds / 60 % 60);
    return text;
}

// "2024-05-01T12:00:00.250Z" as "2024-05-01 12:00:00".
std::string ReadableTime(const std::string& iso) {
    // The first 19 characters reach through the seconds, so the fraction and the "Z" fall away.
    // Shorter text is kept whole, which is why the "T" is looked for only after a length check.
    std::string t = iso.substr(0, std::min<std::size_t>(iso.size(), 19));
    if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
    return t;
}

// Null stands for a missing key. The pointer leads into `object` itself, so it is good only while
// that value lives.
const Json* Member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

void AnalyticsSummary::ReadLog(std::FILE* log) {
    std::string line;
    int number = 0;
    auto take = [&] {
        // Blank lines count too, so that the number reported for the first unreadable line matches
        // the file.
        ++number;
        if (line.empty()) return;
        // With exceptions off, malformed text gives a discarded value, which is not an object and
        // so falls into the unreadable branch below.
        const Json event = Json::parse(line, nullptr, false);
        const Json* name = event.is_object() ? Member(event, "event") : nullptr;
        if (!name || !name->is_string()) {
            if (unreadable_++ == 0) firstUnreadableLine_ = number;
            return;
        }
        ++total_;
        const std::string eventName = name->get<std::string>();
        ++events_[eventName];
        if (const Json* time = Member(event, "time"); time && time->is_string()) {
            // First and last go by position in the log; the times themselves are not compared.
            if (firstTime_.empty()) firstTime_ = time->get<std::string>();
            lastTime_ = time->get<std::string>();
        }
        const Json* params = Member(event, "params");
        if (!params || !params->is_object()) return;
        auto text = [params](std::string_view key) -> std::string {
            const Json* v = Member(*params, key);
            return v && v->is_string() ? v->get<std::string>() : std::string();
        };
        auto whole = [params](std::string_view key) -> const Json* {
            const Json* v = Member(*params, key);
            return v && v->is_number_integer() ? v : nullptr;
        };
        if (eventName == AnalyticsEvents::LocationVisited && !text(P::location).empty()) {
            Location& l = locations_[text(P::location)];
            l.name = text(P::location);
            ++l.visits;
        }
        if (eventName == AnalyticsEvents::Time) {
            // One event may carry several of these and then counts under each, so the indented
            // rows in Print can add up to more than the "Time" row above them.
            for (std::string_view kind : {P::firstTime, P::totalTime, P::searchTeamsTime})
                if (Member(*params, kind)) ++timeKinds_[std::string(kind)];
            const std::string scene = text(P::Scene);
            if (const Json* total = whole(P::totalTime); total && !scene.empty()) {
                Location& l = locations_[scene];
                l.name = scene;
                // Reports of 30, 50 and 40 leave 50, since only the largest is kept. A nonzero
                // time from the store has fromLog false and is left alone.
                if (l.seconds == 0 || l.fromLog) {
                    l.fromLog = true;
                    l.seconds = std::max(l.seconds, total->get<int>());
                }
            }
        }
    };
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, log)) {
        // fgets hands over at most 4095 characters at a time, so a longer line arrives in pieces
        // and is joined here until its newline turns up.
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            take();
            line.clear();
        }
    }
    // The last line may end without a newline.
    if (!line.empty()) take();
}

void AnalyticsSummary::ReadStore(const Preferences& prefs) {
    for (const Preferences::Entry& e : prefs.Entries()) {
        const std::string_view key = e.key;
        if (e.kind != Preferences::Kind::Int || key.size() <= kTotalSuffix.size() || !key.ends_with(kTotalSuffix))
            continue;
        const std::string name(key.substr(0, key.size() - kTotalSuffix.size()));
        Location& l = locations_[name];
        l.name = name;
        l.seconds = e.intValue;
        l.fromLog = false;
    }
    visitedCount_ = prefs.GetInt(PrefKeys::VisitedLocationsCount);
}

std::vector<AnalyticsSummary::Location> AnalyticsSummary::Locations() const {
    std::vector<Location> out;
    for (const auto& [name, l] : locations_) out.push_back(l);
    std::stable_sort(out.begin(), out.end(),
                     [](const Location& a, const Location& b) { return a.seconds > b.seconds; });
    return out;
}

void AnalyticsSummary::Print(std::FILE* out) const {
    if (total_ == 0) {
        std::fprintf(out, "No events recorded.\n");
    } else {
        std::fprintf(out, "%d event%s from %s to %s UTC\n\n", total_, total_ == 1 ? "" : "s",
                     ReadableTime(firstTime_).c_str(), ReadableTime(lastTime_).c_str());
        std::vector<std::pair<std::string, int>> byCount(events_.begin(), events_.end());
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::fprintf(out, "%-34s %6s\n", "Event", "count");
        for (const auto& [name, count] : byCount) {
            std::fprintf(out, "  %-32s %6d\n", name.c_str(), count);
            if (name != AnalyticsEvents::Time) continue;
            for (const auto& [kind, n] : timeKinds_) std::fprintf(out, "    %-30s %6d\n", kind.c_str(), n);
        }
    }
    if (unreadable_ > 0)
        std::fprintf(out, "\n%d line%s could not be read and %s left out (the first is line %d).\n", unreadable_,
                     unreadable_ == 1 ? "" : "s", unreadable_ == 1 ? "is" : "are", firstUnreadableLine_);
    const std::vector<Location> locations = Locations();
    if (!locations.empty()) {
        std::fprintf(out, "\n%-22s %16s %7s\n", "Location", "time", "visits");
        for (const Location& l : locations) {
            const std::string time = (l.fromLog ? "at least " : "") + Duration(l.seconds);
            std::fprintf(out, "  %-20s %16s %7d\n", l.name.c_str(), time.c_str(), l.visits);
        }
    }
    if (visitedCount_ >= 0) std::fprintf(out, "\nDifferent locations visited: %d\n", visitedCount_);
}

int RunAnalyticsCommand(const std::filesystem::path& profile, std::FILE* out, std::FILE* err) {
    const std::filesystem::path logFile = profile / "analytics.jsonl";
    const std::filesystem::path storeFile = profile / Preferences::FileName;
    std::error_code ignored;
    const bool hasLog = std::filesystem::exists(logFile, ignored);
    const bool hasStore = std::filesystem::exists(storeFile, ignored);
    if (!hasLog && !hasStore) {
        std::fprintf(out, "Nothing recorded in %s yet.\n", profile.string().c_str());
        return 0;
    }
    AnalyticsSummary summary;
    int code = 0;
    if (hasLog) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(std::fopen(logFile.c_str(), "r"), &std::fclose);
        if (log) {
            summary.ReadLog(log.get());
        } else {
            std::fprintf(err, "quadrift analytics: %s: cannot be read (%s)\n", logFile.string().c_str(),
                         std::strerror(errno));
            code = 1;
        }
    }
    if (hasStore) {
        try {
            summary.ReadStore(*Preferences::ReadOnly(storeFile));
        } catch (const StoreError& e) {
            std::fprintf(err, "quadrift analytics: %s\n", e.what());
            code = 1;
        }
    }
    std::fprintf(out, "Analytics of %s\n", profile.string().c_str());
    summary.Print(out);
    return code;
}

}  // namespace qd
