/*
 * Holds the settings in a hash map and passes writes on to a file when the store has one.
 * OpenFile, ReadOnly and InMemory differ in what fills the map and in whether `file` is set; a
 * null `file` is what keeps writes in memory. Getters look only at the map. Setters update the
 * map, then the file, then call the watchers, so a callback already reads the new value.
 * SetAsideAndStartAfresh replays what it salvaged through those same setters.
 */
#include "platform/store/Preferences.h"

#include "platform/store/PreferencesFile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace qd {

namespace fs = std::filesystem;

std::unique_ptr<Preferences> Preferences::OpenFile(const fs::path& file) {
    // Made absolute at once, so a later change of working directory does not alter what the stored
    // path means.
    const fs::path absolute = fs::absolute(file);
    std::vector<Entry> entries;
    // Open fills `entries` before the constructor runs, so a throw from it leaves no store behind.
    // The constructor is private, out of reach of make_unique.
    auto store = std::unique_ptr<Preferences>(new Preferences(PreferencesFile::Open(absolute, entries), absolute));
    store->Take(entries);
    return store;
}

// Moves the keys and texts out, so the caller's entries are spent afterwards. Should a key come
// twice, emplace keeps the first.
void Preferences::Take(std::vector<Entry>& entries) {
    values.reserve(entries.size());
    for (Entry& entry : entries) {
        values.emplace(std::move(entry.key),
                       Value{entry.kind, entry.intValue, entry.floatValue, std::move(entry.textValue)});
    }
}

std::unique_ptr<Preferences> Preferences::InMemory() {
    return std::unique_ptr<Preferences>(new Preferences(nullptr, {}));
}

std::unique_ptr<Preferences> Preferences::ReadOnly(const fs::path& file) {
    const fs::path absolute = fs::absolute(file);
    std::vector<Entry> entries = PreferencesFile::Read(absolute);
    // No file object, so the setters skip the disk; the path is kept for File() to report.
    auto store = std::unique_ptr<Preferences>(new Preferences(nullptr, absolute));
    store->Take(entries);
    return store;
}

namespace {

// "prefs.db.damaged-20240501-120000", with "-2", "-3"... should one of that second exist.
fs::path AsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::error_code error;
    fs::path aside = base;
    // symlink_status does not follow links, so a dangling link under that name counts as taken
    // too.
    for (int n = 2; fs::symlink_status(aside, error).type() != fs::file_type::not_found; ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

}  // namespace

Preferences::SetAside Preferences::SetAsideAndStartAfresh(const fs::path& file) {
    const fs::path absolute = fs::absolute(file);
    // Read before the move, while the file and its journal still sit side by side under their old
    // names.
    std::vector<Entry> entries = PreferencesFile::ReadWhatRemains(absolute);
    SetAside result{AsideName(absolute), 0};
    std::error_code error;
    fs::rename(absolute, result.kept, error);
    if (error) {
        throw StoreError(StoreError::Reason::CannotWrite, absolute,
                         "cannot move \"" + absolute.string() + "\" aside: " + error.message());
    }
    // The journal belongs to the old file: left in place, it would be played into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path journal = absolute.string() + suffix;
        // SQLite looks for a journal under the database's own name plus the suffix, so the journal
        // takes the new name to stay paired with the moved file.
        if (fs::exists(journal, error)) fs::rename(journal, result.kept.string() + suffix, error);
    }
    auto store = OpenFile(absolute);
    // Going through the setters writes each entry to the new file as well as to memory.
    for (const Entry& entry : entries) {
        switch (entry.kind) {
            case Kind::Int:
                store->SetInt(entry.key, entry.intValue);
                break;
            case Kind::Float:
                store->SetFloat(entry.key, entry.floatValue);
                break;
            case Kind::Text:
                store->SetString(entry.key, entry.textValue);
                break;
        }
    }
    // Counted from the map, so a key salvaged twice counts once.
    result.carried = store->values.size();
    return result;
}

fs::path Preferences::DefaultFolder() {
    // Relative values are to be ignored by the XDG rules, like empty ones.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "quadrift";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "quadrift";
    throw StoreError("cannot find a folder for the preferences: neither XDG_DATA_HOME nor HOME is set");
}

Preferences::Preferences(std::unique_ptr<PreferencesFile> file_, fs::path path_)
    : file(std::move(file_)), path(std::move(path_)) {}

// Defined here because unique_ptr needs PreferencesFile to be a complete type to destroy it, and
// the header only declares it.
Preferences::~Preferences() = default;

// The store holds this by shared_ptr and each Watch by weak_ptr, so a watch that outlives the
// store finds nothing to lock. Ids start at 1, leaving 0 for a watch that is empty or ended.
struct Preferences::Watch::Watchers {
    std::size_t nextId = 1;
    std::vector<std::pair<std::size_t, std::function<void()>>> list;
};

Preferences::Watch::Watch(Watch&& other) noexcept
    : watchers_(std::move(other.watchers_)), id_(std::exchange(other.id_, 0)) {}

Preferences::Watch& Preferences::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        // The watch being replaced ends first; otherwise its callback would stay listed with
        // nothing left to remove it.
        End();
        watchers_ = std::move(other.watchers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Preferences::Watch::~Watch() { End(); }

// Removes by id, not by position, since positions shift as other watches end. A second call finds
// the weak_ptr empty and does nothing.
void Preferences::Watch::End() {
    if (const auto shared = watchers_.lock()) {
        auto& list = shared->list;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& w) { return w.first == id_; }),
                   list.end());
    }
    watchers_.reset();
    id_ = 0;
}

Preferences::Watch Preferences::OnChange(std::function<void()> changed) {
    if (!watchers) watchers = std::make_shared<Watch::Watchers>();
    const std::size_t id = watchers->nextId++;
    watchers->list.emplace_back(id, std::move(changed));
    return Watch(watchers, id);
}

void Preferences::Changed() const {
    if (!watchers) return;
    // Walks the live list, not a copy: starting or ending a watch from a callback would invalidate
    // the loop's iterators. A callback that writes a setting re-enters this method.
    for (const auto& [id, changed] : watchers->list) changed();
}

int Preferences::GetInt(std::string_view key) const {
    const auto found = values.find(key);
    return found != values.end() && found->second.kind == Kind::Int ? found->second.intValue : 0;
}

float Preferences::GetFloat(std::string_view key) const {
    const auto found = values.find(key);
    return found != values.end() && found->second.kind == Kind::Float ? found->second.floatValue : 0.0f;
}

const std::string& Preferences::GetString(std::string_view key) const {
    // Returned by reference, so the fallback must outlive the call.
    static const std::string empty;
    const auto found = values.find(key);
    return found != values.end() && found->second.kind == Kind::Text ? found->second.textValue : empty;
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

// Finds the key's value or adds one. A new value starts zeroed, and the setters overwrite its kind
// and fields at once.
Preferences::Value& Preferences::Slot(std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) found = values.emplace(std::string(key), Value{}).first;
    return found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    Slot(key) = Value{Kind::Int, value, 0.0f, {}};
    if (file) file->WriteInt(key, value);
    Changed();
}

void Preferences::SetFloat(std::string_view key, float value) {
    Slot(key) = Value{Kind::Float, 0, value, {}};
    if (file) file->WriteFloat(key, value);
    Changed();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Value& slot = Slot(key);
    slot.kind = Kind::Text;
    slot.intValue = 0;
    slot.floatValue = 0.0f;
    // Assigning into the existing string can reuse its capacity, where a fresh Value would bring a
    // new one.
    slot.textValue.assign(value);
    if (file) file->WriteText(key, value);
    Changed();
}

void Preferences::DeleteAll() {
    values.clear();
    if (file) file->Clear();
    Changed();
}

std::vector<Preferences::Entry> Preferences::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const auto& [key, value] : values)
        entries.push_back(Entry{key, value.kind, value.intValue, value.floatValue, value.textValue});
    // The hash map has no useful order of its own; sorting gives the same list for the same
    // settings.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

const fs::path& Preferences::File() const { return path; }

}  // namespace qd
