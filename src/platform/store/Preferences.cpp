/*
 * Holds all settings in a map and mirrors each change to an optional file. OpenFile loads every
 * stored row into the map once; from then on getters consult only the map, while setters update it
 * first and the file second. Without a file the same code works purely in memory.
 */
#include "platform/store/Preferences.h"

#include "platform/store/PreferencesFile.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qd {

namespace fs = std::filesystem;

std::unique_ptr<Preferences> Preferences::OpenFile(const fs::path& file) {
  // Made absolute once, so a later change of working directory does not alter what File returns.
  const fs::path absolute = fs::absolute(file);
  std::vector<Entry> entries;
  // Open fills `entries` while the store is being built; if it throws, no store exists. The
  // constructor is private, which rules out make_unique.
  auto store = std::unique_ptr<Preferences>(
      new Preferences(PreferencesFile::Open(absolute, entries), absolute));
  store->values.reserve(entries.size());
  for (Entry& entry : entries) {
    store->values.emplace(std::move(entry.key),
                          Value{entry.kind, entry.intValue, entry.floatValue,
                                std::move(entry.textValue)});
  }
  return store;
}

std::unique_ptr<Preferences> Preferences::InMemory() {
  // The null file is what makes the setters and DeleteAll skip the disk.
  return std::unique_ptr<Preferences>(new Preferences(nullptr, {}));
}

fs::path Preferences::DefaultFolder() {
  // Relative values are to be ignored by the XDG rules, like empty ones.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty path is not absolute either, so this one test covers both cases.
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "quadrift";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "quadrift";
  throw StoreError("cannot find a folder for the preferences: neither XDG_DATA_HOME nor HOME is set");
}

Preferences::Preferences(std::unique_ptr<PreferencesFile> file_, fs::path path_)
    : file(std::move(file_)), path(std::move(path_)) {}

// Defined here, where PreferencesFile is a complete type, as unique_ptr needs to delete it.
Preferences::~Preferences() = default;

// Kinds are never converted: after SetInt("lap", 3), GetFloat("lap") gives 0.0f, though HasKey is
// true.
int Preferences::GetInt(std::string_view key) const {
  const auto found = values.find(key);
  return found != values.end() && found->second.kind == Kind::Int ? found->second.intValue : 0;
}

float Preferences::GetFloat(std::string_view key) const {
  const auto found = values.find(key);
  return found != values.end() && found->second.kind == Kind::Float ? found->second.floatValue
                                                                    : 0.0f;
}

const std::string& Preferences::GetString(std::string_view key) const {
  // Static, so the returned reference outlives the call when there is no text to point to.
  static const std::string empty;
  const auto found = values.find(key);
  return found != values.end() && found->second.kind == Kind::Text ? found->second.textValue
                                                                   : empty;
}

bool Preferences::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

// Finds or creates the value for a key. A new one starts zeroed, and the setters overwrite every
// field. The std::string key is built only on insertion.
Preferences::Value& Preferences::Slot(std::string_view key) {
  auto found = values.find(key);
  if (found == values.end()) found = values.emplace(std::string(key), Value{}).first;
  return found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
  Slot(key) = Value{Kind::Int, value, 0.0f, {}};
  if (file) file->WriteInt(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
  Slot(key) = Value{Kind::Float, 0, value, {}};
  if (file) file->WriteFloat(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  Value& slot = Slot(key);
  slot.kind = Kind::Text;
  // Clearing the numbers keeps leftovers of an earlier kind out of Entries. The text is assigned
  // in place, so its buffer can be reused.
  slot.intValue = 0;
  slot.floatValue = 0.0f;
  slot.textValue.assign(value);
  if (file) file->WriteText(key, value);
}

void Preferences::DeleteAll() {
  values.clear();
  if (file) file->Clear();
}

std::vector<Preferences::Entry> Preferences::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(values.size());
  for (const auto& [key, value] : values)
    entries.push_back(Entry{key, value.kind, value.intValue, value.floatValue, value.textValue});
  // The map has no order of its own. Keys are unique, so there are no ties; by bytes "B" comes
  // before "a".
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

const fs::path& Preferences::File() const { return path; }

} // namespace qd
