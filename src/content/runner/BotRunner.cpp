#include "content/runner/BotRunner.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "battle/bots/BotCrew.h"
#include "content/map/MapLoader.h"
#include "platform/core/Log.h"
#include "platform/core/StreamLogSink.h"
#include "platform/net/LocalServer.h"

namespace qd {

std::string BotMap(const std::filesystem::path& content, const std::string& requested, std::string& error) {
    std::vector<std::pair<std::string, bool>> maps;
    for (const std::string& file : ListMaps(content / "maps")) {
        // Maps go by the name inside their data, not by file name, so they are all loaded before
        // one is chosen.
        const MapData map = LoadMap(content / "maps" / (file + ".json"));
        maps.emplace_back(map.name, map.battles);
    }
    std::sort(maps.begin(), maps.end());
    for (const auto& [name, battles] : maps) {
        // With no request the first map with battles matches; with one, only the equal name does,
        // and it may still turn out to have no battles.
        if (requested.empty() ? battles : name == requested) {
            if (battles) return name;
            error = "the map \"" + name + "\" offers no battles for bots to join";
            return {};
        }
    }
    if (requested.empty()) {
        error = "no map offers battles for bots to join";
    } else {
        std::string known;
        for (const auto& [name, battles] : maps) known += (known.empty() ? "" : ", ") + name;
        error = "no map named \"" + requested + "\"; the maps are: " + known;
    }
    return {};
}

namespace {

bool HasCourse(const std::filesystem::path& content, const std::string& map) {
    for (const std::string& file : ListMaps(content / "maps")) {
        const MapData data = LoadMap(content / "maps" / (file + ".json"));
        if (data.name == map) return !data.courses.empty();
    }
    return false;
}

// "st" of 1st, "nd" of 2nd...
const char* Ordinal(int n) {
    if (n % 100 >= 11 && n % 100 <= 13) return "th";
    switch (n % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

}  // namespace

int RunBots(BotRunOptions options, LocalServer& ownServer, const StopWait& wait, std::FILE* out, std::FILE* err) {
    std::string error;
    const std::string map = BotMap(options.content, options.map, error);
    if (map.empty()) {
        std::fprintf(err, "quadrift: %s\n", error.c_str());
        return 2;
    }
    if (options.race && !HasCourse(options.content, map)) {
        std::fprintf(err, "quadrift: the map \"%s\" has no course for bots to race\n", map.c_str());
        return 2;
    }
    auto log = std::make_shared<Log>();
    if (options.verbose) log->AddSink(std::make_shared<StreamLogSink>(err));
    if (options.service.serverAddress.empty()) {
        options.service.serverAddress = ownServer.Start(error);
        if (options.service.serverAddress.empty()) {
            std::fprintf(err, "quadrift: the bots' room server cannot start: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(err, "quadrift: the bots fly on the room server at %s\n", options.service.serverAddress.c_str());
    }

    BotCrew crew;
    for (int i = 1; i <= options.count; ++i) {
        BotConfig config;
        config.nickname = "Bot " + std::to_string(i);
        config.skill = options.skill;
        config.content = options.content;
        config.map = map;
        config.service = options.service;
        if (!options.profile.empty()) config.profile = options.profile / ("bot-" + std::to_string(i));
        config.log = log;
        config.seed = options.seed * 1000u + static_cast<std::uint64_t>(i);
        config.race = options.race;
        Bot& bot = crew.Add(std::move(config));
        bot.OnRacePlace([out](const Bot& who, int place, int racers) {
            std::fprintf(out, "%s: %d%s of %d\n", who.Nickname().c_str(), place, Ordinal(place), racers);
            std::fflush(out);
        });
        bot.OnOutcome([out](const Bot& who, Bot::Outcome outcome) {
            std::fprintf(out, "%s: %s\n", who.Nickname().c_str(), std::string(BotAnalytics::Text(outcome)).c_str());
            std::fflush(out);
        });
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.fps));
    auto last = start - frame;
    auto next = start;
    for (;;) {
        const auto now = Clock::now();
        crew.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (options.seconds > 0.0 && std::chrono::duration<double>(now - start).count() >= options.seconds) break;
        // Behind time, the next frame starts at once rather than a string of them to catch up.
        next = std::max(next + frame, now);
        const double rest = std::max(0.0, std::chrono::duration<double>(next - Clock::now()).count());
        if (wait(rest)) break;
    }
    crew.Disconnect();
    return 0;
}

}  // namespace qd
