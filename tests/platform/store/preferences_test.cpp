/*
 * Checks the preference store from three sides: how values behave, how files and folders are
 * handled, and how change watches fire. The behaviour tests share a fixture that runs each of them
 * on a memory store and on a file store, and repeats the checks after closing and reopening the
 * file. Entry values serve as both input and expectation: Store writes one through the setter of
 * its kind, and ExpectStored reads it back through every getter. The remaining tests open their
 * own stores.
 */
#include "platform/store/Preferences.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace qd {
namespace {

namespace fs = std::filesystem;
using Kind = Preferences::Kind;

// The initialisers are positional: key, kind, int, float, text. Each helper fills only the field
// of its own kind and leaves the others at zero or empty.
Preferences::Entry IntEntry(std::string key, int value) { return {std::move(key), Kind::Int, value, 0.0f, {}}; }
Preferences::Entry FloatEntry(std::string key, float value) { return {std::move(key), Kind::Float, 0, value, {}}; }
Preferences::Entry TextEntry(std::string key, std::string value) {
    return {std::move(key), Kind::Text, 0, 0.0f, std::move(value)};
}

// Picks the setter from the kind, so a table of mixed entries can be written in one loop.
void Store(Preferences& prefs, const Preferences::Entry& entry) {
    switch (entry.kind) {
        case Kind::Int:
            prefs.SetInt(entry.key, entry.intValue);
            break;
        case Kind::Float:
            prefs.SetFloat(entry.key, entry.floatValue);
            break;
        case Kind::Text:
            prefs.SetString(entry.key, entry.textValue);
            break;
    }
}

// The entry reads back with its own kind, bit for bit, and as the default with the other two.
void ExpectStored(const Preferences& prefs, const Preferences::Entry& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    EXPECT_TRUE(prefs.HasKey(entry.key));
    EXPECT_EQ(prefs.GetInt(entry.key), entry.kind == Kind::Int ? entry.intValue : 0);
    const float expectedFloat = entry.kind == Kind::Float ? entry.floatValue : 0.0f;
    // Comparing bits tells -0.0f from 0.0f, which == treats as equal, and lets a NaN match itself,
    // which == never does.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat(entry.key)), std::bit_cast<std::uint32_t>(expectedFloat));
    EXPECT_EQ(prefs.GetString(entry.key), entry.kind == Kind::Text ? entry.textValue : "");
}

void ExpectAbsent(const Preferences& prefs, std::string_view key) {
    SCOPED_TRACE("key \"" + std::string(key) + "\"");
    EXPECT_FALSE(prefs.HasKey(key));
    EXPECT_EQ(prefs.GetInt(key), 0);
    // Zero bits mean plus zero, so a default of -0.0f would fail here.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat(key)), 0u);
    EXPECT_EQ(prefs.GetString(key), "");
}

// Every behaviour runs on both store forms; on a file each check is repeated after reopening,
// which proves the write reached the file and reads back the same.
class PreferencesBehaviour : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter is true for a file store and false for a memory store.
    bool OnFile() const { return GetParam(); }
    fs::path FilePath() const { return folder.Path() / Preferences::FileName; }
    std::unique_ptr<Preferences> Open() const {
        return OnFile() ? Preferences::OpenFile(FilePath()) : Preferences::InMemory();
    }
    void Reopen() {
        if (!OnFile()) return;
        // The old store is closed before the new one opens, so what is read next can only come
        // from the file. Calling Open first would have two stores on the file at once.
        prefs.reset();
        prefs = Open();
    }
    // Runs the checks on the live store and, for a file, once more after reopening it.
    template <typename Check>
    void NowAndAfterReopen(Check check) {
        {
            SCOPED_TRACE("live");
            check(*prefs);
        }
        if (OnFile()) {
            // This replaces prefs, so writes made later in a test go to the reopened store.
            Reopen();
            SCOPED_TRACE("reopened");
            check(*prefs);
        }
    }

    // The order of these two members matters. Open uses the folder's path, so folder must be built
    // first, and members are destroyed in reverse, so the store closes before its folder is
    // removed.
    TempFolder folder;
    std::unique_ptr<Preferences> prefs = Open();
};

INSTANTIATE_TEST_SUITE_P(Store, PreferencesBehaviour, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "File" : "Memory"; });

TEST_P(PreferencesBehaviour, EveryKindRoundTripsExactly) {
    // The entries sit at the edges of each kind: the int limits, special floats down to the
    // payload bits of a NaN, text that looks like a number, text with a nul inside, a long value,
    // keys and values outside ASCII, and an empty key.
    const std::vector<Preferences::Entry> entries = {
        IntEntry("Camera", 2),
        IntEntry("IntMin", std::numeric_limits<int>::min()),
        IntEntry("IntMax", std::numeric_limits<int>::max()),
        IntEntry("ToggleThrottleReturn", -1),
        FloatEntry("SliderCurveKey2", 1.819535f),
        FloatEntry("SliderMass", 0.6f),
        FloatEntry("SliderCurveKey1", -0.03f),
        FloatEntry("NegativeZero", -0.0f),
        FloatEntry("Denormal", std::numeric_limits<float>::denorm_min()),
        FloatEntry("FloatMax", std::numeric_limits<float>::max()),
        FloatEntry("Infinity", std::numeric_limits<float>::infinity()),
        FloatEntry("MinusInfinity", -std::numeric_limits<float>::infinity()),
        FloatEntry("NaNWithPayload", std::bit_cast<float>(std::uint32_t{0x7fc01234})),
        TextEntry("Horizontal_Left", "Joystick 28"),
        TextEntry("NickName", "Пилот ✈ ñ"),
        TextEntry("Numeric", "12"),
        TextEntry("EmbeddedNul", std::string("a\0b", 3)),
        TextEntry("Long", std::string(100000, 'x')),
        TextEntry("Город_totalTime", "key in Cyrillic"),
        IntEntry("", 7),
    };
    // Everything is written before anything is checked, so an entry that disturbs an earlier one
    // is caught.
    for (const auto& entry : entries) Store(*prefs, entry);
    NowAndAfterReopen([&](const Preferences& p) {
        for (const auto& entry : entries) ExpectStored(p, entry);
        // Equal counts show that no two keys were merged and no extra entry appeared.
        EXPECT_EQ(p.Entries().size(), entries.size());
    });
}

TEST_P(PreferencesBehaviour, AbsentKeysReadAsDefaults) {
    // The keys looked up below include one character more and one less than this one, which would
    // expose matching by prefix.
    prefs->SetInt("Camera", 3);
    NowAndAfterReopen([](const Preferences& p) {
        ExpectAbsent(p, "SystemStarted");
        ExpectAbsent(p, "Camera2");
        ExpectAbsent(p, "Camer");
    });
}

// GetInt returns 0 for a missing key as well as for a stored 0, so only HasKey and the entry list
// can tell the two apart.
TEST_P(PreferencesBehaviour, ZeroAndEmptyValuesStillCountAsPresent) {
    prefs->SetInt("SentFirstLocation", 0);
    prefs->SetFloat("SliderYaw", 0.0f);
    prefs->SetString("NickName", "");
    NowAndAfterReopen([](const Preferences& p) {
        ExpectStored(p, IntEntry("SentFirstLocation", 0));
        ExpectStored(p, FloatEntry("SliderYaw", 0.0f));
        ExpectStored(p, TextEntry("NickName", ""));
    });
}

TEST_P(PreferencesBehaviour, ASetterReplacesTheKindOfItsKey) {
    // The last step returns to Int, so a key that has been text must also give up its text.
    // ExpectStored checks after every step that the getters of the other kinds are back to their
    // defaults.
    const std::vector<Preferences::Entry> steps = {IntEntry("Key", 5), FloatEntry("Key", 2.5f),
                                                   TextEntry("Key", "five"), IntEntry("Key", -5)};
    for (const auto& step : steps) {
        Store(*prefs, step);
        NowAndAfterReopen([&](const Preferences& p) {
            ExpectStored(p, step);
            // This one is an ASSERT because the next line indexes the first entry.
            ASSERT_EQ(p.Entries().size(), 1u);
            EXPECT_EQ(p.Entries()[0].kind, step.kind);
        });
    }
}

TEST_P(PreferencesBehaviour, KeysAreCaseSensitive) {
    prefs->SetInt("Camera", 1);
    prefs->SetInt("camera", 2);
    NowAndAfterReopen([](const Preferences& p) {
        ExpectStored(p, IntEntry("Camera", 1));
        ExpectStored(p, IntEntry("camera", 2));
        ExpectAbsent(p, "CAMERA");
    });
}

TEST_P(PreferencesBehaviour, DeleteAllLeavesNothingAndLaterWritesStay) {
    prefs->SetInt("SystemStarted", 1);
    prefs->SetFloat("SliderMass", 0.6f);
    prefs->SetString("Vertical_Left", "Joystick 3");
    prefs->DeleteAll();
    NowAndAfterReopen([](const Preferences& p) {
        EXPECT_TRUE(p.Entries().empty());
        ExpectAbsent(p, "SystemStarted");
        ExpectAbsent(p, "SliderMass");
        ExpectAbsent(p, "Vertical_Left");
    });
    // On a file this write goes to the store reopened after the deletion, so it also shows that an
    // emptied file still takes writes.
    prefs->SetInt("SystemStarted", 1);
    NowAndAfterReopen([](const Preferences& p) { ExpectStored(p, IntEntry("SystemStarted", 1)); });
}

TEST_P(PreferencesBehaviour, EntriesListEveryKeySortedByKey) {
    prefs->SetString("Vertical_Left", "Joystick 2");
    prefs->SetInt("camera", 1);
    prefs->SetFloat("SliderMass", 0.6f);
    prefs->SetInt("Camera", 2);
    prefs->SetInt("Zed", 9);
    // Writing the same key twice must leave one entry with the later value, checked below as 10.
    prefs->SetInt("Zed", 10);
    NowAndAfterReopen([](const Preferences& p) {
        const auto entries = p.Entries();
        // The order follows character codes, not the alphabet: capitals come before small letters,
        // so camera lands after Zed.
        const std::vector<std::string> keys = {"Camera", "SliderMass", "Vertical_Left", "Zed", "camera"};
        ASSERT_EQ(entries.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(entries[i].key, keys[i]);
        EXPECT_EQ(entries[0].kind, Kind::Int);
        EXPECT_EQ(entries[0].intValue, 2);
        EXPECT_EQ(entries[1].kind, Kind::Float);
        EXPECT_EQ(entries[1].floatValue, 0.6f);
        EXPECT_EQ(entries[2].kind, Kind::Text);
        EXPECT_EQ(entries[2].textValue, "Joystick 2");
        EXPECT_EQ(entries[3].intValue, 10);
    });
}

TEST(PreferencesFiles, InMemoryHasNoFile) { EXPECT_TRUE(Preferences::InMemory()->File().empty()); }

TEST(PreferencesFiles, OpeningCreatesMissingFoldersAndNamesTheFileAbsolutely) {
    TempFolder folder;
    const fs::path file = folder.Path() / "profiles" / "second" / Preferences::FileName;
    // Neither profiles nor second exists yet, so opening has to create two levels of folders.
    EXPECT_EQ(Preferences::OpenFile(file)->File(), file);
    EXPECT_TRUE(fs::is_regular_file(file));

    // The current folder belongs to the whole process, so it is put back before the result is
    // checked and later tests are not affected.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path());
    // The path is copied out here because the store itself is gone at the end of this statement.
    const fs::path relativeResult = Preferences::OpenFile(fs::path("rel") / "prefs.db")->File();
    fs::current_path(previous);
    EXPECT_EQ(relativeResult, folder.Path() / "rel" / "prefs.db");
}

TEST(PreferencesFiles, TwoStoresOnOneFileKeepBothWrites) {
    TempFolder folder;
    const fs::path file = folder.Path() / Preferences::FileName;
    {
        auto first = Preferences::OpenFile(file);
        auto second = Preferences::OpenFile(file);
        // The writes alternate between two open stores. The last one comes from first after second
        // has written, so a store that saved its own view of all entries would wipe out
        // FromSecond.
        first->SetInt("FromFirst", 1);
        second->SetString("FromSecond", "2");
        first->SetFloat("FromFirstAgain", 3.0f);
    }
    auto reopened = Preferences::OpenFile(file);
    ExpectStored(*reopened, IntEntry("FromFirst", 1));
    ExpectStored(*reopened, TextEntry("FromSecond", "2"));
    ExpectStored(*reopened, FloatEntry("FromFirstAgain", 3.0f));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers here
    // pass literals.
    ScopedEnv(const char* name_, const char* value) : name(name_) {
        // The old value is copied before the variable changes, since the pointer from getenv may
        // not survive setenv. An empty optional means the variable was not set, which differs from
        // being set to an empty string.
        if (const char* old = std::getenv(name)) saved = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the old value, or removes the variable again if there was none.
    ~ScopedEnv() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(PreferencesFiles, DefaultFolderFollowsTheXdgDataHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;  // nullptr: no folder can be found
    };
    // An absolute data home wins and does not need HOME. When it is unset, empty or relative, the
    // folder falls back to .local/share below HOME. With neither variable set there is nothing to
    // build on, and a StoreError is expected.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/quadrift"},
        {nullptr, "/home/me", "/home/me/.local/share/quadrift"},
        {"", "/home/me", "/home/me/.local/share/quadrift"},
        {"relative/data", "/home/me", "/home/me/.local/share/quadrift"},
        {"/data/me", nullptr, "/data/me/quadrift"},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.dataHome ? c.dataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        // Both guards end with each round, so no case sees the variables of the one before.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        if (c.expected != nullptr)
            EXPECT_EQ(Preferences::DefaultFolder(), fs::path(c.expected));
        else
            EXPECT_THROW(Preferences::DefaultFolder(), StoreError);
    }
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

// Follows one watch through its life: firing on each write, being moved, being replaced by an
// empty one, and finally being outlived by nothing but its own handle.
TEST(PreferencesWatch, EveryWriteIsToldUntilTheWatchEndsAndAWatchMayOutliveItsStore) {
    auto prefs = Preferences::InMemory();
    int told = 0;
    int seen = -1;
    // The callback reads the store it is told about, so reading from inside a notification has to
    // work.
    std::optional<Preferences::Watch> watch = prefs->OnChange([&] {
        ++told;
        seen = prefs->GetInt("a");
    });
    prefs->SetInt("a", 1);
    // seen starts at -1 and a missing key would read as 0, so 1 proves that the new value was
    // already in place.
    EXPECT_EQ(seen, 1) << "told after the write, not before it";
    prefs->SetFloat("b", 2.0f);
    prefs->SetString("c", "three");
    prefs->DeleteAll();
    // Three setters and one DeleteAll make four calls; clearing three keys counts as a single
    // change.
    EXPECT_EQ(told, 4);
    // The last call came from DeleteAll, when the key was already gone and read as its default.
    EXPECT_EQ(seen, 0);

    // A moved watch still watches; the one it was moved from watches nothing.
    Preferences::Watch moved = std::move(*watch);
    // Destroying the emptied source must not end the watch that was moved out of it, so the next
    // write still raises the count to 5.
    watch.reset();
    prefs->SetInt("a", 2);
    EXPECT_EQ(told, 5);
    // Assigning an empty watch ends the one held before, so the write that follows leaves the
    // count at 5.
    moved = Preferences::Watch();
    prefs->SetInt("a", 3);
    EXPECT_EQ(told, 5);

    // This callback leaves prefs alone, because the pointer becomes null on the next line.
    Preferences::Watch last = prefs->OnChange([&] { ++told; });
    prefs.reset();  // the store goes first: the watch ends with nothing to tell it
}

}  // namespace
}  // namespace qd
