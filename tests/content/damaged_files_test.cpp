// Damaged and hostile files, as the player meets them: the real binary, one line and exit code 2
// for each, nothing readable lost, and a way back into the game without touching a file by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

// The unit in which the damages below cut and overwrite; their offsets fall on page borders only
// while the store uses pages of this size.
constexpr std::size_t kPage = 4096;

// Binary mode keeps every byte as it is, so two results can be compared for equality. A file that
// cannot be opened gives an empty vector.
std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Truncating first leaves no tail of a longer old file. The temporary stream closes at the end of
// the statement, so the bytes are written out before the next command starts.
void Put(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Counts line ends, not pieces of text: "a\nb" gives 1, and output without a final newline comes
// out one short.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Gives each test a profile path inside a temporary folder of its own. The fixture does not create
// the profile folder; the first command that stores something there has to.
class DamagedFiles : public ::testing::Test {
protected:
    std::string Profile() const { return "--profile " + profile.string(); }
    fs::path Prefs() const { return profile / "prefs.db"; }
    // A store with settings and a course's best laps, as a player's profile holds them.
    void StoreSettings() {
        // These three entries are the ones the test of damaged stores expects back, both in the
        // count that clear reports and in the listing. A failed assertion here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(Quadrift("prefs " + Profile() + " set Control int 3").code, 0);
        ASSERT_EQ(Quadrift("prefs " + Profile() + " set SliderMass float 0.75").code, 0);
        ASSERT_EQ(
            Quadrift("prefs " + Profile() + " set 'RaceLeaderboard/Field/Loop' text '41.250\t2024-05-01\tRacing'").code,
            0);
    }
    // Finds what clear has moved out of the way. Only the start of the name is compared, since the
    // part after "damaged-" is not known here.
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(profile))
            if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) found.push_back(entry.path());
        return found;
    }

    // Must stay above `profile`, whose initialiser uses its path: members are initialised in the
    // order they are declared.
    qd::testing::TempFolder folder{"quadrift-damaged"};
    fs::path profile = folder.Path() / "profile";
};

// One way to spoil a store. `make` gets the path of a store that has just been written and leaves
// the damaged thing in its place.
struct Damage {
    const char* name;
    // Whether the entries stored before the damage can all still be read.
    bool readable;
    std::function<void(const fs::path&)> make;
};

const Damage kDamages[] = {
    {"random bytes", false,
     [](const fs::path& file) {
         // Three pages, 12288 bytes, from a fixed seed: the same "random" file on every run.
         std::vector<char> bytes(3 * kPage);
         std::mt19937 random(7);
         for (char& b : bytes) b = static_cast<char>(random());
         Put(file, bytes);
     }},
    {"a text file", false, [](const fs::path& file) { std::ofstream(file, std::ios::trunc) << "Control=3\n"; }},
    {"a folder", false,
     [](const fs::path& file) {
         // Something inside makes the folder one that a plain remove would fail on.
         fs::remove(file);
         fs::create_directories(file / "inside");
     }},
    // The store's rows sit on its second page; the pages after it go.
    {"cut short", true,
     [](const fs::path& file) {
         // Keeps 2 * 4096 + 100 = 8292 bytes: two whole pages and a stub of the third, so the
         // length is no longer a whole number of pages.
         std::vector<char> bytes = Bytes(file);
         bytes.resize(2 * kPage + 100);
         Put(file, bytes);
     }},
    {"a page overwritten", true,
     [](const fs::path& file) {
         // Bytes 8192 to 12287, the third page, become 0xff while the length stays the same. The
         // store must be at least 12288 bytes long, or the fill would run past the vector.
         std::vector<char> bytes = Bytes(file);
         std::fill(bytes.begin() + 2 * kPage, bytes.begin() + 3 * kPage, '\xff');
         Put(file, bytes);
     }},
};

TEST_F(DamagedFiles, ADamagedStoreStopsTheGameWithTheWayBackAndClearKeepsWhatCanBeRead) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // Starts each damage from an empty profile, so that exactly one file set aside can be
        // expected further down.
        fs::remove_all(profile);
        StoreSettings();
        d.make(Prefs());
        const bool isFolder = fs::is_directory(Prefs());
        // Read before any command meets the damage, so a command that altered the file would show
        // in the comparison after clear. A folder has no bytes to compare; for it only the kind is
        // checked.
        const std::vector<char> damaged = isFolder ? std::vector<char>{} : Bytes(Prefs());

        const RunResult game = Quadrift("--headless --seconds 0.1 " + Profile());
        EXPECT_EQ(game.code, 2) << game.out;
        EXPECT_EQ(Lines(game.out), 1) << game.out;
        EXPECT_TRUE(Has(game.out, Prefs().string())) << game.out;
        // The line has to hold the whole command with this profile's path, ready to be copied into
        // a shell.
        EXPECT_TRUE(Has(game.out, "\"quadrift prefs " + Profile() + " clear\"")) << game.out;
        // The other commands that need the store say the same.
        const RunResult list = Quadrift("prefs " + Profile() + " list");
        EXPECT_EQ(list.code, 2) << list.out;
        EXPECT_EQ(Lines(list.out), 1) << list.out;

        // Comes after the game and the list command on purpose: both must have left the damage
        // where it was, or there would be nothing to move aside.
        const RunResult clear = Quadrift("prefs " + Profile() + " clear");
        EXPECT_EQ(clear.code, 0) << clear.out;
        EXPECT_EQ(Lines(clear.out), 1) << clear.out;
        EXPECT_TRUE(Has(clear.out, "moved it to")) << clear.out;
        // The damaged file is kept as it was, beside the new one.
        const std::vector<fs::path> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::is_directory(aside[0]), isFolder);
        if (!isFolder) {
            EXPECT_EQ(Bytes(aside[0]), damaged);
        }

        // The new store must open even when nothing could be saved from the old one; its contents
        // are compared only for readable damage.
        const RunResult kept = Quadrift("prefs " + Profile() + " list");
        EXPECT_EQ(kept.code, 0) << kept.out;
        if (d.readable) {
            EXPECT_TRUE(Has(clear.out, "with the 3 entries")) << clear.out;
            // The entries come sorted by key. The lap's text holds tabs of its own, so its row has
            // more columns than the others.
            EXPECT_EQ(kept.out,
                      "Control\tint\t3\nRaceLeaderboard/Field/"
                      "Loop\ttext\t41.250\t2024-05-01\tRacing\nSliderMass\tfloat\t0.75\n");
        }
        EXPECT_EQ(Quadrift("--headless --seconds 0.1 " + Profile()).code, 0) << "back into the game";
    }
}

TEST_F(DamagedFiles, AReadOnlyProfileFliesWithItsSettingsAndSaysOnceThatNothingIsKept) {
    // Permission bits do not bind root; a user namespace of its own takes root's powers away.
    std::string as;
    if (::geteuid() == 0) {
        if (std::system("unshare --user true > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no user namespaces to drop root in";
        as = "unshare --user";
    }
    ASSERT_EQ(Quadrift("prefs " + Profile() + " set Drone text Acro").code, 0);
    // Taken after the setting is stored and before any run on the read-only profile, to show later
    // that the run wrote nothing into the store.
    const std::vector<char> before = Bytes(Prefs());
    fs::permissions(Prefs(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Read and search only: files already in the folder can be opened, but no new one can be made,
    // neither the analytics file nor the write-ahead log SQLite keeps beside a database.
    fs::permissions(profile, fs::perms::owner_read | fs::perms::owner_exec);
    // Lies outside the profile, where writing is still allowed.
    const fs::path telemetry = folder.Path() / "t.csv";
    const RunResult run = Quadrift(
        "--headless --seconds 0.5 --fps 10 --drone Racing " + Profile() + " --telemetry " + telemetry.string(), as);
    // Write permission has to come back, since the contents of the folder cannot be deleted
    // without it.
    fs::permissions(profile, fs::perms::owner_all);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Lines(run.out), 1) << run.out;
    EXPECT_TRUE(Has(run.out, "nothing will be kept")) << run.out;
    EXPECT_EQ(Bytes(Prefs()), before);
    EXPECT_FALSE(fs::exists(profile / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(Prefs().string() + "-wal"));

    // The settings were read: the stored acro drone flies (its telemetry rows are longer)
    // unless the command line picks another, and with it in memory only.
    fs::permissions(profile, fs::perms::owner_read | fs::perms::owner_exec);
    // No --drone this time, so the choice falls to the stored setting.
    const RunResult acro =
        Quadrift("--headless --seconds 0.5 --fps 10 " + Profile() + " --telemetry " + telemetry.string(), as);
    fs::permissions(profile, fs::perms::owner_all);
    EXPECT_EQ(acro.code, 0) << acro.out;
    std::ifstream rows(telemetry);
    std::string header;
    std::getline(rows, header);
    EXPECT_TRUE(Has(header, ",p3")) << header;
}

TEST_F(DamagedFiles, TheAnalyticsCommandChangesNothingAndACutLineCostsOnlyItself) {
    // Makes the store and the first events, so there is something to leave unchanged.
    ASSERT_EQ(Quadrift("--headless --seconds 0.2 " + Profile()).code, 0);
    // Ends in the middle of a value and without a newline, like a write that was cut off.
    std::ofstream(profile / "analytics.jsonl", std::ios::app)
        << R"({"event":"LocationVisited","params":{"location":"Fi)";
    const std::vector<char> store = Bytes(Prefs());
    // The time catches what the bytes cannot: a rewrite with the same content.
    const auto written = fs::last_write_time(Prefs());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(profile)) files.push_back(entry.path());

    const RunResult summary = Quadrift("analytics " + Profile());
    EXPECT_EQ(summary.code, 0) << summary.out;
    EXPECT_EQ(Bytes(Prefs()), store);
    EXPECT_EQ(fs::last_write_time(Prefs()), written);
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(profile)) after.push_back(entry.path());
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared. A file left over by the command would make them differ.
    std::sort(files.begin(), files.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, files);

    // The next run's first event starts a line of its own: only the cut line is unreadable.
    ASSERT_EQ(Quadrift("--headless --seconds 0.2 " + Profile()).code, 0);
    const RunResult again = Quadrift("analytics " + Profile());
    EXPECT_TRUE(Has(again.out, "1 line could not be read")) << again.out;
    // Two complete runs give two visits; the cut line names the same event but is not counted. The
    // spaces are the padding of the summary's columns.
    EXPECT_TRUE(Has(again.out, "LocationVisited                       2")) << again.out;
}

// A copy of the shipped content with one file changed.
class BrokenContent : public DamagedFiles {
protected:
    // `content` is declared further down but already set here, since members are initialised
    // before the constructor's body runs. Each test gets a copy of its own, and the shipped files
    // stay untouched.
    BrokenContent() { fs::copy(fs::path(QD_SOURCE_DIR) / "content", content, fs::copy_options::recursive); }
    void Replace(const std::string& file, const std::string& find, const std::string& by) {
        std::ifstream in(content / file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Changes the first match only. A text that is no longer in the file fails here, so a case
        // cannot go on with an unchanged file. The assertion leaves only this method, and the
        // caller carries on.
        const auto at = text.find(find);
        ASSERT_NE(at, std::string::npos) << file << " has no " << find;
        text.replace(at, find.size(), by);
        std::ofstream(content / file, std::ios::trunc) << text;
    }
    RunResult Run() { return Quadrift("--headless --seconds 0.1 " + Profile() + " --content " + content.string()); }
    fs::path content = folder.Path() / "content";
};

TEST_F(BrokenContent, EveryLoaderNamesTheFileAndTheFaultInOneLine) {
    struct Case {
        const char* file;
        std::string find;
        std::string by;
        std::string message;
    };
    // The numbers aim at different checks: 1e999 does not fit a double and fails in the parser,
    // while 1e300 fits and must be caught by the range of its field. In the nested case "range",
    // "radius" and fourteen "[0]" make the 16 levels allowed. New keys go in front of an existing
    // one, so the old value still has a key and the rest of the file stays valid.
    const Case cases[] = {
        {"maps/field.json", "\"radius\": 220", "\"radius\": 1e999", "field.json: not valid JSON: number overflow"},
        {"maps/field.json", "\"radius\": 220", "\"radius\": " + std::string(200, '[') + std::string(200, ']'),
         "field.json: range.radius" + Repeated("[0]", 14) + ": nested deeper than 16 levels"},
        {"maps/field.json", "\"radius\": 220", "\"radius\": -1e308",
         "field.json: range.radius: expected a number of sensible size"},
        {"maps/lakes.json", "\"name\": \"Lakes\"", "\"name\": \"Field\"",
         "\"Field\" is already the name of the map in"},
        {"drones/racing_drone.json", "\"kv\": 2400", "\"kv\": 1e999",
         "racing_drone.json: not valid JSON: number overflow"},
        {"drones/racing_drone.json", "\"kv\": 2400", "\"kv\": 1e300",
         "racing_drone.json: motor.kv: expected a number from 0 to"},
        {"drones/racing_drone.json", "[0.0, 0.03, 0.09]", "[0.0, 1e300, 0.09]",
         "racing_drone.json: cameras.mount: expected an array"},
        {"drones/acro_drone.json", "\"mass\"", "\"mass\": 1e999, \"x\"",
         "acro_drone.json: not valid JSON: number overflow"},
        {"i18n/en.json", "\"strings\"", "\"x\": 1e999, \"strings\"", "en.json: not valid JSON: number overflow"},
        {"i18n/ru.json", "\"strings\": [", "\"strings\": [[[[[[[[[[]]]]]]]]]], ", "ru.json: strings[0]"},
        {"service.json", "\"appId\"", "\"x\": 1e999, \"appId\"", "service.json: not valid JSON: number overflow"},
        {"service.json", "\"appId\"", "\"appId\": 1, \"appId\"", "service.json: appId: key written twice"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the nested case alone is over 400 long.
        SCOPED_TRACE(c.file + (": " + c.by.substr(0, 40)));
        const fs::path file = content / c.file;
        // Put back byte for byte after the run, so each case meets a single fault.
        const std::vector<char> original = Bytes(file);
        Replace(c.file, c.find, c.by);
        const RunResult run = Run();
        EXPECT_EQ(run.code, 2) << run.out;
        EXPECT_EQ(Lines(run.out), 1) << run.out;
        EXPECT_TRUE(Has(run.out, c.message)) << run.out;
        Put(file, original);
    }
    // With every file restored the game starts, so the refusals came from the changes and not from
    // the copy.
    EXPECT_EQ(Run().code, 0);
}

TEST_F(BrokenContent, AMapPastItsBoundsIsRefusedBeforeItCostsTheMachine) {
    // A hundred thousand levels deep: refused at the limit, not after gigabytes.
    std::ofstream(content / "maps" / "deep.json", std::ios::trunc)
        << std::string(100000, '[') << std::string(100000, ']');
    RunResult run = Run();
    EXPECT_EQ(run.code, 2) << run.out.substr(0, 300);
    // All sixteen levels are indices here, as the file has no keys. Only the first 300 characters
    // are printed on failure, in case the output repeats the whole nesting.
    EXPECT_TRUE(Has(run.out, "deep.json: " + Repeated("[0]", 16) + ": nested deeper than 16 levels"))
        << run.out.substr(0, 300);
    EXPECT_EQ(Lines(run.out), 1);
    // Must go before the next run, which would otherwise meet two faults at once.
    fs::remove(content / "maps" / "deep.json");

    // More obstacles than a map may have.
    std::string obstacles = "\"obstacles\": [";
    // Runs from 0 to 100000 inclusive, which makes 100001 entries, one over the limit even before
    // the map's own are counted.
    for (int i = 0; i <= 100000; ++i) obstacles += i == 0 ? "0" : ",0";
    // The added comma joins the zeros to the map's own obstacles, so that list must not be empty
    // or the file would no longer be valid JSON.
    Replace("maps/field.json", "\"obstacles\": [", obstacles + ",");
    run = Run();
    EXPECT_EQ(run.code, 2) << run.out.substr(0, 300);
    EXPECT_TRUE(Has(run.out, "field.json: obstacles: expected at most 100000 entries")) << run.out.substr(0, 300);
    EXPECT_EQ(Lines(run.out), 1);
}

TEST_F(DamagedFiles, NumbersThatRunNothingAreRefusedInEveryMode) {
    const std::string modes[] = {"--headless", "--screenshot " + (folder.Path() / "s.png").string(), "--bots 1"};
    // Covers values that are not finite, zero and negative ones, finite ones that are too large,
    // and a number with text after it. Three modes by eleven values make 33 runs.
    const std::string values[] = {"--fps nan",     "--fps inf",      "--fps -5",        "--seconds nan",
                                  "--seconds inf", "--seconds -inf", "--seconds 1e308", "--seconds 0",
                                  "--seconds -2",  "--seconds 2e6",  "--seconds 1x"};
    for (const std::string& mode : modes) {
        for (const std::string& value : values) {
            const RunResult run = Quadrift(mode + " " + value + " " + Profile());
            EXPECT_EQ(run.code, 2) << mode << " " << value << "\n" << run.out;
            EXPECT_EQ(Lines(run.out), 1) << run.out;
            // The part before the space is the option: "--fps nan" gives "--fps", so the line must
            // contain "--fps: expected".
            EXPECT_TRUE(Has(run.out, value.substr(0, value.find(' ')) + ": expected")) << run.out;
        }
    }
}

}  // namespace
