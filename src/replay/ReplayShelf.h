#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace qd {

class App;

// Where the flights' replays go, kept in the app across scenes: the profile's `replays` folder
// (none: they stay in memory, as in tests), the replay to play instead of flying, and the last
// replay recorded.
class ReplayShelf {
public:
    static constexpr const char* kName = "replays";
    static constexpr std::size_t kKeptFlights = 20;

    static ReplayShelf& Of(App& app);

    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& Folder() const { return folder_; }
    // Whether flights are recorded at all (a bot's are not).
    bool record = true;
    // The next flight's replay is kept beyond the newest twenty.
    bool keepNext = false;
    // How a replay that could not be written is told: one line, the flight goes on.
    std::function<void(const std::string&)> report;

    // Played by the next flying scene in place of a flight of the player's.
    std::shared_ptr<const Replay> playing;
    // The last flight recorded, whether or not it reached the disk.
    std::shared_ptr<const Replay> last;
    // The file it went into; empty when none.
    std::filesystem::path lastFile;

    // Writes a finished flight into the folder and lets the oldest unkept go beyond twenty.
    void Shelve(std::shared_ptr<const Replay> replay, std::string_view startedAt);

    struct Entry {
        std::filesystem::path file;
        bool kept = false;
    };
    // The replays in the folder, the newest first.
    std::vector<Entry> List() const;
    // Marks a replay as kept (or no longer), by its name; false when it cannot be renamed.
    static bool SetKept(const std::filesystem::path& file, bool kept, std::filesystem::path* now = nullptr);
    static bool IsKept(const std::filesystem::path& file);

private:
    void Prune();

    std::filesystem::path folder_;
};

}  // namespace qd
