// What the preferences store reads back from its file, two ways: the bytes as the whole file
// (damaged, cut short or hostile), and the bytes as rows written through SQLite into a store of
// ours, which the store then reads back row by row.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Preferences.h"
#include "platform/store/PreferencesFile.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path folder = base / ("quadrift-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

const fs::path& File() {
    static const fs::path file = Folder() / qd::Preferences::FileName;
    return file;
}

void Clean(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
}

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// An empty store of ours, made once and copied for each input.
const std::vector<char>& EmptyStore() {
    static const std::vector<char> bytes = [] {
        Clean(File());
        qd::Preferences::OpenFile(File());
        std::ifstream in(File(), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// Takes bytes off the front of the input.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    std::string_view Bytes(std::size_t n) {
        n = std::min(n, size);
        const std::string_view out(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return out;
    }
    std::int64_t Whole() {
        std::int64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
        return v;
    }
};

// Each row: the key's length and bytes, whether the key is text, the kind, the value's
// SQL type and its bytes.
void WriteRows(sqlite3* db, Input in) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return;
    for (int rows = 0; in.size > 0 && rows < 64; ++rows) {
        const std::string_view key = in.Bytes(in.Byte() % 32);
        if (in.Byte() % 4 == 0)
            sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, static_cast<std::int8_t>(in.Byte()));
        switch (in.Byte() % 5) {
            case 0:
                sqlite3_bind_int64(insert, 3, in.Whole());
                break;
            case 1: {
                const std::int64_t bits = in.Whole();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(insert, 3, d);
                break;
            }
            case 2: {
                const std::string_view text = in.Bytes(in.Byte());
                sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string_view blob = in.Bytes(in.Byte() % 8);
                sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(insert, 3);
                break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
}

void OneLine(const qd::StoreError& e) {
    if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path& file = File();
    const std::vector<char>& empty = EmptyStore();
    Clean(file);
    Input in{data + 1, size - 1};
    if (data[0] % 2 == 0) {
        WriteFile(file, in.data, in.size);
    } else {
        std::ofstream(file, std::ios::binary).write(empty.data(), static_cast<std::streamsize>(empty.size()));
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) WriteRows(db, in);
        sqlite3_close(db);
    }
    std::size_t entries = 0;
    try {
        entries = qd::Preferences::ReadOnly(file)->Entries().size();
    } catch (const qd::StoreError& e) {
        OneLine(e);
    }
    // Whatever a damaged file still holds is at least what a clean read found.
    if (qd::PreferencesFile::ReadWhatRemains(file).size() < entries) std::abort();
    return 0;
}
