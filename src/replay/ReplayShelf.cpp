#include "replay/ReplayShelf.h"

#include <algorithm>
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
    // Two flights in one second (a quick restart) each get their own file.
    std::string base = std::string(startedAt) + "-" + replay->map;
    for (char& c : base)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    std::filesystem::path file;
    for (int n = 1;; ++n) {
        const std::string stem = base + (n > 1 ? "-" + std::to_string(n) : "") + (keep ? std::string(kKeptMark) : "");
        file = folder_ / (stem + ReplayFile::kExtension);
        if (!std::filesystem::exists(file, ec)) break;
        if (n > 1000) return;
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
    // Names begin with the date and time the flight began.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.file.filename() > b.file.filename(); });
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
