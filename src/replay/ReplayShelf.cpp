#include "replay/ReplayShelf.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/core/App.h"
#include "replay/ReplayFile.h"

namespace qd {

namespace {

// A kept replay's name ends so, before the extension: the mark lives in the name, so keeping
// one never rewrites the file.
constexpr std::string_view kKeptMark = "-kept";

bool IsReplayName(const std::filesystem::path& file) { return file.extension() == ReplayFile::kExtension; }

}  // namespace

ReplayShelf& ReplayShelf::Of(App& app) { return app.Keep<ReplayShelf>(kName); }

bool ReplayShelf::IsKept(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    return stem.size() >= kKeptMark.size() && stem.ends_with(kKeptMark);
}

bool ReplayShelf::SetKept(const std::filesystem::path& file, bool kept, std::filesystem::path* now) {
    if (IsKept(file) == kept) {
        if (now) *now = file;
        return true;
    }
    std::string stem = file.stem().string();
    if (kept)
        stem += kKeptMark;
    else
        stem.resize(stem.size() - kKeptMark.size());
    const std::filesystem::path renamed = file.parent_path() / (stem + ReplayFile::kExtension);
    std::error_code ec;
    std::filesystem::rename(file, renamed, ec);
    if (ec) return false;
    if (now) *now = renamed;
    return true;
}

void ReplayShelf::Shelve(std::shared_ptr<const Replay> replay, std::string_view startedAt) {
    last = replay;
    lastFile.clear();
    const bool keep = keepNext;
    keepNext = false;
    if (folder_.empty() || !replay) return;
    auto tell = [this](const std::string& line) {
        if (report) report(line);
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        tell(folder_.string() + ": cannot be made, the flight's replay is not kept (" + ec.message() + ")");
        return;
    }
    std::string map = replay->map;
    for (char& c : map)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    // Two flights in one second (a quick restart) each get their own file, numbered so that the
    // names still sort by age.
    std::filesystem::path file;
    for (int n = 1;; ++n) {
        if (n > 99) {
            tell(folder_.string() + ": a hundred flights began in one second; this one's replay is not kept");
            return;
        }
        char number[8] = "";
        if (n > 1) std::snprintf(number, sizeof number, ".%02d", n);
        const std::string stem =
            std::string(startedAt) + number + "-" + map + (keep ? std::string(kKeptMark) : std::string());
        file = folder_ / (stem + ReplayFile::kExtension);
        // The same flight kept or not is the same name.
        const std::string other =
            std::string(startedAt) + number + "-" + map + (keep ? std::string() : std::string(kKeptMark));
        if (!std::filesystem::exists(file, ec) &&
            !std::filesystem::exists(folder_ / (other + ReplayFile::kExtension), ec))
            break;
    }
    std::string error;
    if (!ReplayFile::Write(file, *replay, error)) {
        tell(error + "; the flight's replay is not kept");
        return;
    }
    lastFile = file;
    Prune();
}

std::vector<ReplayShelf::Entry> ReplayShelf::List() const {
    std::vector<Entry> entries;
    std::error_code ec;
    if (folder_.empty()) return entries;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        if (!item.is_regular_file(ec) || !IsReplayName(item.path())) continue;
        entries.push_back({item.path(), IsKept(item.path())});
    }
    // Names begin with the date and time the flight began, then the flight's number within that
    // second: by name is by age.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y) { return x.file.filename() > y.file.filename(); });
    return entries;
}

void ReplayShelf::Prune() {
    std::size_t unkept = 0;
    for (const Entry& e : List()) {
        if (e.kept) continue;
        if (++unkept <= kKeptFlights) continue;
        std::error_code ec;
        std::filesystem::remove(e.file, ec);
    }
}

}  // namespace qd
