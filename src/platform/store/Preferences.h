#pragma once

#include "platform/store/StoreError.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qd {

class PreferencesFile;

// The persistent key-value store behind every setting the game remembers between runs.
// Reads are served from memory and never allocate; every write reaches the file before the
// setter returns, so a killed process keeps everything it had written.
class Preferences {
public:
    enum class Kind { Int, Float, Text };

    struct Entry {
        std::string key;
        Kind kind;
        int intValue;
        float floatValue;
        std::string textValue;
    };

    // Creates the folder and the file when absent. Throws StoreError when the file is damaged,
    // belongs to something else, or cannot be written; an existing file is then left untouched.
    static std::unique_ptr<Preferences> OpenFile(const std::filesystem::path& file);
    static std::unique_ptr<Preferences> InMemory();
    // The file's settings, read without changing the file, in a store that keeps its writes in
    // memory only: for a profile that may be looked at but not written. A missing file reads as
    // empty; a damaged one throws StoreError as OpenFile does.
    static std::unique_ptr<Preferences> ReadOnly(const std::filesystem::path& file);

    struct SetAside {
        std::filesystem::path kept;  // where the old file now is
        std::size_t carried = 0;     // entries that could still be read and are in the new file
    };
    // Moves a file that OpenFile refuses aside, beside it under a name with the time, together
    // with its journal, and starts a new file holding every entry of the old one that can still
    // be read. Throws StoreError when the file cannot be moved or the new one made.
    static SetAside SetAsideAndStartAfresh(const std::filesystem::path& file);
    // $XDG_DATA_HOME/quadrift, else $HOME/.local/share/quadrift. Throws StoreError when neither
    // variable gives a usable folder.
    static std::filesystem::path DefaultFolder();
    static constexpr const char* FileName = "prefs.db";

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A key that is absent, or stored with another kind, reads 0, 0.0f or "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    // The reference stays valid until the next write to this store.
    const std::string& GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Create or replace; the key takes the kind of the last setter. A failing disk write keeps
    // the new value in memory and is reported once on stderr.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    // Called after every write, DeleteAll too, for as long as the returned watch is kept: what
    // holds a copy of some settings takes them again once per change instead of reading the store
    // in every frame. The watch may outlive the store; the callback must not start or end a watch.
    class Watch {
    public:
        Watch() = default;
        Watch(Watch&& other) noexcept;
        Watch& operator=(Watch&& other) noexcept;
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        ~Watch();

    private:
        friend class Preferences;
        struct Watchers;
        Watch(std::weak_ptr<Watchers> of, std::size_t number) : watchers_(std::move(of)), id_(number) {}
        void End();

        std::weak_ptr<Watchers> watchers_;
        std::size_t id_ = 0;
    };
    [[nodiscard]] Watch OnChange(std::function<void()> changed);

    // Every key, sorted by key (byte order).
    std::vector<Entry> Entries() const;
    // Absolute path of the file; empty for a store made by InMemory.
    const std::filesystem::path& File() const;

private:
    struct Value {
        Kind kind;
        int intValue;
        float floatValue;
        std::string textValue;
    };

    // Transparent so that a string_view finds its key without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    Preferences(std::unique_ptr<PreferencesFile> file, std::filesystem::path path);
    // Takes the entries read from a file into the copy in memory.
    void Take(std::vector<Entry>& entries);
    Value& Slot(std::string_view key);
    void Changed() const;

    std::unique_ptr<PreferencesFile> file;
    std::filesystem::path path;
    Map values;
    std::shared_ptr<Watch::Watchers> watchers;
};

}  // namespace qd
