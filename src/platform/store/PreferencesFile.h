#pragma once

#include "platform/store/Preferences.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qd {

// The SQLite side of Preferences: one open connection with its write statements prepared once.
// Only Preferences uses it.
class PreferencesFile {
public:
    // Validates the file completely (layout and every row) before it writes a single byte, so a
    // file that is rejected keeps its bytes. Fills `entries` with the stored rows.
    static std::unique_ptr<PreferencesFile> Open(const std::filesystem::path& file,
                                                 std::vector<Preferences::Entry>& entries);
    // The stored rows, read without a single write and without making any file beside it; none
    // for a file that does not exist. Throws StoreError as Open does for a file it refuses.
    static std::vector<Preferences::Entry> Read(const std::filesystem::path& file);
    // Whatever rows of a damaged file can still be read, each checked as Open checks it; never
    // throws.
    static std::vector<Preferences::Entry> ReadWhatRemains(const std::filesystem::path& file);
    ~PreferencesFile();
    PreferencesFile(const PreferencesFile&) = delete;
    PreferencesFile& operator=(const PreferencesFile&) = delete;

    // A failure is reported on stderr the first time only; nothing is thrown.
    void WriteInt(std::string_view key, int value);
    void WriteFloat(std::string_view key, float value);
    void WriteText(std::string_view key, std::string_view value);
    void Clear();

private:
    PreferencesFile(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* clear);
    int BindKey(std::string_view key, int storedKind);
    void Run(sqlite3_stmt* statement, int bindResult);

    std::filesystem::path file;
    sqlite3* db;
    sqlite3_stmt* upsert;
    sqlite3_stmt* clear;
    bool failureReported = false;
};

}  // namespace qd
