#include "platform/store/PreferencesFile.h"

#include "platform/store/StoreError.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace qd {

namespace {

namespace fs = std::filesystem;

// "QDPF" — marks the file as ours, so a file of another program is never mistaken for a store.
constexpr int ApplicationId = 0x51445046;
constexpr int SchemaVersion = 1;
constexpr int BusyTimeoutMs = 5000;

// Kind codes as written in the file; fixed here so that reordering the enum cannot reinterpret
// old files.
constexpr int StoredInt = 1;
constexpr int StoredFloat = 2;
constexpr int StoredText = 3;

constexpr const char* CreateSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
// `value` has no declared type on purpose: any declared type would give the column an affinity
// that rewrites values (text "12" into 12, the float -0.0 into the integer 0).

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

[[noreturn]] void Damaged(const fs::path& file, const std::string& detail) {
    throw StoreError(StoreError::Reason::Damaged, file,
                     OneLine(Quoted(file) + " is not a preferences file or is damaged (" + detail + ")"));
}

[[noreturn]] void Foreign(const fs::path& file, const std::string& detail) {
    throw StoreError(StoreError::Reason::Foreign, file,
                     OneLine(Quoted(file) + " belongs to another program or a newer version (" + detail + ")"));
}

[[noreturn]] void CannotWrite(const fs::path& file, const std::string& detail) {
    throw StoreError(StoreError::Reason::CannotWrite, file, OneLine("cannot write " + Quoted(file) + ": " + detail));
}

// Turns an SQLite failure during opening into the message a player can act upon.
[[noreturn]] void OpenFailed(const fs::path& file, sqlite3* db, int rc) {
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            Damaged(file, detail);
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_AUTH:
            CannotWrite(file, detail);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw StoreError(StoreError::Reason::InUse, file,
                             OneLine(Quoted(file) + " is in use by another program (" + detail + ")"));
        default:
            throw StoreError(StoreError::Reason::Other, file, OneLine("cannot open " + Quoted(file) + ": " + detail));
    }
}

Statement Prepare(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) OpenFailed(file, db, rc);
    return statement;
}

void Exec(sqlite3* db, const fs::path& file, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) OpenFailed(file, db, rc);
}

// The first column of the first row of a query that must return one.
int QueryInt(sqlite3* db, const fs::path& file, const char* sql) {
    Statement statement = Prepare(db, file, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) OpenFailed(file, db, rc);
    return sqlite3_column_int(statement.get(), 0);
}

std::string QueryText(sqlite3* db, const fs::path& file, const char* sql) {
    Statement statement = Prepare(db, file, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) OpenFailed(file, db, rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text != nullptr ? text : "";
}

enum class Layout { Empty, Ours };

// Reads only; throws for anything that is not a brand-new database or a valid store of ours.
Layout Inspect(sqlite3* db, const fs::path& file) {
    const int applicationId = QueryInt(db, file, "PRAGMA application_id");
    const int version = QueryInt(db, file, "PRAGMA user_version");
    const int objects = QueryInt(db, file, "SELECT count(*) FROM sqlite_master");
    if (applicationId == 0 && version == 0 && objects == 0) return Layout::Empty;
    if (applicationId != ApplicationId) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(applicationId));
        Foreign(file, std::string("application id ") + id);
    }
    if (version > SchemaVersion) Foreign(file, "format version " + std::to_string(version));
    if (version != SchemaVersion) Damaged(file, "format version " + std::to_string(version));
    if (QueryInt(db, file, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'") != 1)
        Damaged(file, "no prefs table");
    const std::string check = QueryText(db, file, "PRAGMA quick_check(1)");
    if (check != "ok") Damaged(file, check);
    return Layout::Ours;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// A NaN cannot be stored as an SQL real (SQLite turns it into NULL), so it keeps its exact bits
// in a 4-byte little-endian blob instead.
void StoreFloatBits(float value, unsigned char (&bytes)[4]) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float LoadFloatBits(const unsigned char* bytes) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

// The row's key, kind and value in columns `first` to `first` + 2.
Preferences::Entry ReadRowAt(sqlite3_stmt* row, int first, const fs::path& file) {
    const int keyColumn = first;
    const int kindColumn = first + 1;
    const int valueColumn = first + 2;
    if (sqlite3_column_type(row, keyColumn) != SQLITE_TEXT) Damaged(file, "a key that is not text");
    Preferences::Entry entry{ColumnText(row, keyColumn), Preferences::Kind::Int, 0, 0.0f, {}};
    const std::string where = "entry \"" + entry.key + "\"";
    if (sqlite3_column_type(row, kindColumn) != SQLITE_INTEGER) Damaged(file, where + " has no kind");
    const sqlite3_int64 kind = sqlite3_column_int64(row, kindColumn);
    const int valueType = sqlite3_column_type(row, valueColumn);
    switch (kind) {
        case StoredInt: {
            const sqlite3_int64 value = sqlite3_column_int64(row, valueColumn);
            if (valueType != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max())
                Damaged(file, where + " holds no 32-bit integer");
            entry.kind = Preferences::Kind::Int;
            entry.intValue = static_cast<int>(value);
            break;
        }
        case StoredFloat:
            if (valueType == SQLITE_FLOAT) {
                entry.floatValue = static_cast<float>(sqlite3_column_double(row, valueColumn));
            } else if (valueType == SQLITE_BLOB && sqlite3_column_bytes(row, valueColumn) == 4) {
                entry.floatValue =
                    LoadFloatBits(static_cast<const unsigned char*>(sqlite3_column_blob(row, valueColumn)));
            } else {
                Damaged(file, where + " holds no float");
            }
            entry.kind = Preferences::Kind::Float;
            break;
        case StoredText:
            if (valueType != SQLITE_TEXT) Damaged(file, where + " holds no text");
            entry.kind = Preferences::Kind::Text;
            entry.textValue = ColumnText(row, valueColumn);
            break;
        default:
            Damaged(file, where + " has an unknown kind " + std::to_string(kind));
    }
    return entry;
}

std::vector<Preferences::Entry> ReadAll(sqlite3* db, const fs::path& file) {
    std::vector<Preferences::Entry> entries;
    Statement rows = Prepare(db, file, "SELECT key, kind, value FROM prefs");
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) entries.push_back(ReadRowAt(rows.get(), 0, file));
    if (rc != SQLITE_DONE) OpenFailed(file, db, rc);
    return entries;
}

// Opens without a single write. A store left without its journal file (closed cleanly) is
// read as immutable, so that SQLite makes no journal or index file beside it either; one with a
// journal still there (a game running, or killed) needs the journal read, as every reader does.
Db OpenForReading(const fs::path& file) {
    std::error_code error;
    const bool journal = fs::exists(fs::path(file.string() + "-wal"), error);
    char* uri = sqlite3_mprintf("file:%s?mode=ro%s", file.c_str(), journal ? "" : "&immutable=1");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        uri, &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    sqlite3_free(uri);
    Db db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) OpenFailed(file, db.get(), rc);
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
    return db;
}

// Every row that can still be read, in the table's order. A damaged page ends a scan; the next
// one starts past it, twice as far each time it lands on damage again, so that the rows of the
// pages after a damaged one are found while only the damaged ones' are lost. A row that reads but
// holds no valid entry is left out.
std::vector<Preferences::Entry> Salvage(sqlite3* db, const fs::path& file) {
    std::vector<Preferences::Entry> entries;
    // A file cut short says in its header that it is longer than it is, which SQLite takes for
    // damage before reading a page; this lets it read the pages that are there. It changes only
    // how this connection reads.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs WHERE rowid > ?1 ORDER BY rowid", -1, &raw,
                           nullptr) != SQLITE_OK) {
        return entries;
    }
    Statement rows(raw, &sqlite3_finalize);
    constexpr sqlite3_int64 Highest = std::numeric_limits<sqlite3_int64>::max();
    // Row ids start at 1; the first scan starts before every one of them.
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 jump = 1;
    // Each scan moves on; a damaged tree could otherwise send them round for ever.
    constexpr int MostScans = 4096;
    for (int scans = 0; scans < MostScans; ++scans) {
        sqlite3_reset(rows.get());
        sqlite3_bind_int64(rows.get(), 1, after);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(rows.get(), 0);
            // A damaged interior page can lead a scan back to rows it has had: that is damage too.
            if (rowid <= after) {
                rc = SQLITE_CORRUPT;
                break;
            }
            after = rowid;
            jump = 1;
            try {
                entries.push_back(ReadRowAt(rows.get(), 1, file));
            } catch (const StoreError&) {}
        }
        if (rc == SQLITE_DONE) return entries;
        if (after < 0) after = 0;
        if (jump > Highest / 2 || after > Highest - jump) return entries;
        after += jump;
        jump *= 2;
    }
    return entries;
}

}  // namespace

std::vector<Preferences::Entry> PreferencesFile::Read(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return {};
    if (fs::is_directory(status)) Damaged(file, "it is a folder");
    if (!fs::is_regular_file(status)) Damaged(file, "not a regular file");
    Db db = OpenForReading(file);
    if (Inspect(db.get(), file) == Layout::Empty) return {};
    return ReadAll(db.get(), file);
}

std::vector<Preferences::Entry> PreferencesFile::ReadWhatRemains(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    try {
        Db db = OpenForReading(file);
        return Salvage(db.get(), file);
    } catch (const StoreError&) {
        return {};
    }
}

std::unique_ptr<PreferencesFile> PreferencesFile::Open(const fs::path& file, std::vector<Preferences::Entry>& entries) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (fs::is_directory(status)) Damaged(file, "it is a folder");
    if (fs::exists(status) && !fs::is_regular_file(status)) Damaged(file, "not a regular file");
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        fs::create_directories(folder, error);
        if (error) CannotWrite(file, "cannot create the folder " + Quoted(folder) + ": " + error.message());
    }

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    Db db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) OpenFailed(file, db.get(), rc);
    // SQLite quietly falls back to read-only when the file may not be written.
    if (sqlite3_db_readonly(db.get(), "main") == 1) CannotWrite(file, "the file is read-only");
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);

    // Everything up to here only read the file; it is all checked before the first write.
    const Layout layout = Inspect(db.get(), file);
    if (layout == Layout::Ours) entries = ReadAll(db.get(), file);

    // A process that is killed loses no committed transaction under WAL even without fsync; only
    // a power cut could, which settings can afford.
    Exec(db.get(), file, "PRAGMA journal_mode = WAL");
    Exec(db.get(), file, "PRAGMA synchronous = NORMAL");
    Exec(db.get(), file, "BEGIN IMMEDIATE");
    // Another process may have set the file up since we looked.
    if (Inspect(db.get(), file) == Layout::Empty) {
        Exec(db.get(), file, CreateSchema);
        Exec(db.get(), file, ("PRAGMA application_id = " + std::to_string(ApplicationId)).c_str());
    }
    // Rewriting the version doubles as a probe: a folder or file that refuses writes is found
    // now, with a clear message, instead of at the first setting the player changes.
    Exec(db.get(), file, ("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str());
    Exec(db.get(), file, "COMMIT");

    Statement upsert = Prepare(db.get(), file, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)");
    Statement clear = Prepare(db.get(), file, "DELETE FROM prefs");
    return std::unique_ptr<PreferencesFile>(new PreferencesFile(file, db.release(), upsert.release(), clear.release()));
}

PreferencesFile::PreferencesFile(fs::path file_, sqlite3* db_, sqlite3_stmt* upsert_, sqlite3_stmt* clear_)
    : file(std::move(file_)), db(db_), upsert(upsert_), clear(clear_) {}

PreferencesFile::~PreferencesFile() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(clear);
    sqlite3_close_v2(db);
}

void PreferencesFile::WriteInt(std::string_view key, int value) {
    Run(upsert, BindKey(key, StoredInt) | sqlite3_bind_int(upsert, 3, value));
}

void PreferencesFile::WriteFloat(std::string_view key, float value) {
    const int keyResult = BindKey(key, StoredFloat);
    if (std::isnan(value)) {
        unsigned char bytes[4];
        StoreFloatBits(value, bytes);
        Run(upsert, keyResult | sqlite3_bind_blob(upsert, 3, bytes, 4, SQLITE_TRANSIENT));
    } else {
        Run(upsert, keyResult | sqlite3_bind_double(upsert, 3, static_cast<double>(value)));
    }
}

void PreferencesFile::WriteText(std::string_view key, std::string_view value) {
    // A null pointer would bind SQL NULL instead of an empty text.
    const char* text = value.data() != nullptr ? value.data() : "";
    Run(upsert,
        BindKey(key, StoredText) | sqlite3_bind_text64(upsert, 3, text, value.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void PreferencesFile::Clear() { Run(clear, SQLITE_OK); }

int PreferencesFile::BindKey(std::string_view key, int storedKind) {
    const char* text = key.data() != nullptr ? key.data() : "";
    return sqlite3_bind_text64(upsert, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8) |
           sqlite3_bind_int(upsert, 2, storedKind);
}

void PreferencesFile::Run(sqlite3_stmt* statement, int bindResult) {
    const int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    if (rc != SQLITE_DONE && !failureReported) {
        failureReported = true;
        std::fprintf(stderr, "quadrift: cannot write %s: %s; changed settings will not be kept\n", Quoted(file).c_str(),
                     OneLine(sqlite3_errmsg(db)).c_str());
    }
    sqlite3_reset(statement);
    // Bound texts point into the caller's string_view; drop them before it goes away.
    sqlite3_clear_bindings(statement);
}

}  // namespace qd
