/*
 * Runs the game as a command and judges it by what it leaves behind: exit code, printed output,
 * telemetry and replay files. A headless flight writes its replay under the profile's replays
 * folder; the tests find it there and hand it back through --replay, either untouched, to compare
 * the two telemetries, or as altered copies that must be refused. Each test works in a temporary
 * folder with its own profile, so the replays it counts come from its own runs.
 */
#include <gtest/gtest.h>

#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"

namespace fs = std::filesystem;

using qd::testing::Quadrift;
using qd::testing::RunResult;
using qd::testing::TempFolder;

namespace {

// Splits at every comma, with no notion of quoting, and keeps the header as row 0. A file that
// cannot be opened gives no rows, which the callers' size checks catch.
std::vector<std::vector<std::string>> Csv(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

// The error code makes a missing folder an empty list instead of an exception. Everything in the
// folder is listed, whatever its extension and in no set order, so callers check for a single file
// before using the first.
std::vector<fs::path> Replays(const fs::path& profile) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(profile / "replays", ec)) files.push_back(e.path());
    return files;
}

// Binary mode keeps the bytes exactly as stored; a file that cannot be opened reads as empty.
std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The stream closes on return, so a run started afterwards reads the
// whole of it.
void Put(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Keeps a path with spaces together as one argument. The path must hold no single quote of its
// own.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const std::string kFlight = std::string(QD_SOURCE_DIR) + "/bench/game/field_flight.csv";

}  // namespace

// The replay of a scripted flight puts the drone, frame by frame, where the flight's own
// telemetry had it, to the millimetre the file keeps, and shows the same speed.
TEST(ReplayCommand, AScriptedFlightReplaysToItsOwnTelemetry) {
    TempFolder dir("quadrift-replay");
    const fs::path profile = dir.Path() / "profile";
    const RunResult flown = Quadrift("--headless --seconds 20 --map Field --profile " + Quoted(profile) + " --input " +
                                     kFlight + " --telemetry " + Quoted(dir.Path() / "flown.csv"));
    ASSERT_EQ(flown.code, 0) << flown.out;
    const std::vector<fs::path> files = Replays(profile);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), qd::ReplayFile::kExtension);

    // No --seconds here: playback has to end by itself, after as many frames as the flight had.
    const RunResult played = Quadrift("--headless --profile " + Quoted(profile) + " --replay " + Quoted(files[0]) +
                                      " --telemetry " + Quoted(dir.Path() / "played.csv"));
    ASSERT_EQ(played.code, 0) << played.out;
    // Watching is no flight: it leaves no replay of its own.
    EXPECT_EQ(Replays(profile).size(), 1u);

    const auto a = Csv(dir.Path() / "flown.csv");
    const auto b = Csv(dir.Path() / "played.csv");
    // The header, then 20 seconds at 60 frames a second.
    ASSERT_EQ(a.size(), 1u + 1200u);
    ASSERT_EQ(b.size(), a.size());
    double furthest = 0.0;
    // Sums the movement along each axis, so a step of 3 on one and 4 on another adds 7, not 5.
    double travelled = 0.0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        // Compared as text, so the rows are known to line up before their positions are.
        ASSERT_EQ(a[i][0], b[i][0]) << "row " << i;
        for (int c = 1; c <= 3; ++c) {
            furthest = std::max(furthest, std::fabs(std::stod(a[i][c]) - std::stod(b[i][c])));
            // Row 1 has only the header before it, whose names std::stod would throw on.
            if (i > 1) travelled += std::fabs(std::stod(a[i][c]) - std::stod(a[i - 1][c]));
        }
        EXPECT_EQ(a[i][14], b[i][14]) << "speed label, row " << i;
    }
    // Half a millimetre of quantisation, and the telemetry's own tenth of one.
    EXPECT_LE(furthest, 0.0006);
    // A drone that never moved would match its replay trivially, so the flight must have covered
    // some ground.
    EXPECT_GT(travelled, 20.0) << "the script flies the drone about";
}

// A flight asked to be kept carries the mark in its name; the newest twenty unkept stay beside it.
TEST(ReplayCommand, KeepReplayMarksTheFlightsFile) {
    TempFolder dir("quadrift-replay");
    const fs::path profile = dir.Path() / "profile";
    const RunResult run = Quadrift("--headless --seconds 1 --keep-replay --profile " + Quoted(profile));
    ASSERT_EQ(run.code, 0) << run.out;
    const std::vector<fs::path> files = Replays(profile);
    ASSERT_EQ(files.size(), 1u);
    // The stem leaves out the extension, so the mark stands just before it.
    EXPECT_TRUE(files[0].stem().string().ends_with("-kept")) << files[0];
}

// A replays folder that cannot be made costs the replay, with one line, never the flight.
TEST(ReplayCommand, AReplaysFolderThatCannotBeMadeLosesOnlyTheReplay) {
    TempFolder dir("quadrift-replay");
    const fs::path profile = dir.Path() / "profile";
    // The profile has to exist first, or the plain file that blocks the replays folder could not
    // be created in it.
    fs::create_directories(profile);
    std::ofstream(profile / "replays") << "a file where the folder would go";
    const RunResult run = Quadrift("--headless --seconds 1 --profile " + Quoted(profile) + " --telemetry " +
                                   Quoted(dir.Path() / "t.csv"));
    EXPECT_EQ(run.code, 0) << run.out;
    // The header and 60 frames: the one-second flight ran to its end.
    EXPECT_EQ(Csv(dir.Path() / "t.csv").size(), 61u);
    EXPECT_NE(run.out.find("replay is not kept"), std::string::npos) << run.out;
    // The notice is the whole output, so a flight prints nothing else.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// Whatever is wrong with the file, one line naming it and the fault, and exit code 2.
TEST(ReplayCommand, DamagedForeignAndNewerFilesAreRefused) {
    TempFolder dir("quadrift-replay");
    const fs::path profile = dir.Path() / "profile";
    const RunResult flown = Quadrift("--headless --seconds 2 --profile " + Quoted(profile));
    ASSERT_EQ(flown.code, 0) << flown.out;
    const std::vector<fs::path> files = Replays(profile);
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::uint8_t> good = Bytes(files[0]);
    // Makes sure the middle of the file, altered below, lies well past the magic and the version.
    ASSERT_GT(good.size(), 100u);

    auto cut = good;
    cut.resize(good.size() / 2);
    auto flipped = good;
    // One bit changes and the length stays the same, so the damage shows in the contents alone.
    flipped[good.size() / 2] ^= 0x40;
    auto newer = good;
    // The magic fills bytes 0 to 7, as the magic-only case spells out.
    newer[8] = 9;  // the version, after the magic
    auto longer = good;
    longer.push_back(0);
    // Encoded properly, with one frame, so that its map is what it gets refused for.
    qd::Replay elsewhere;
    elsewhere.map = "Atlantis";
    elsewhere.frames.push_back({});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    // Each fault is a piece of the message expected. The bare magic counts as a replay cut short,
    // not as a foreign file, because its eight bytes are right.
    const std::vector<Case> cases{
        {"empty", {}, "not a replay file"},
        {"text", {'t', ',', 'x', '\n', '1', ',', '2', '\n'}, "not a replay file"},
        {"magic-only", {'Q', 'D', 'R', 'E', 'P', 'L', 'A', 'Y'}, "cut short"},
        {"cut", cut, "cut short"},
        {"flipped", flipped, "checksum"},
        {"newer", newer, "newer game"},
        {"longer", longer, "goes on past its end"},
        {"elsewhere", qd::ReplayFile::Encode(elsewhere), "a map this game does not have"},
    };
    for (const Case& c : cases) {
        // Written beside the profile, not into its replays folder, so the profile's own replay
        // stays apart from the altered ones.
        const fs::path file = dir.Path() / (std::string(c.name) + ".qdreplay");
        Put(file, c.bytes);
        const RunResult run = Quadrift("--headless --profile " + Quoted(profile) + " --replay " + Quoted(file));
        EXPECT_EQ(run.code, 2) << c.name << ": " << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(file.string()), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.fault), std::string::npos) << c.name << ": " << run.out;
    }
    // A path with nothing there, and a folder in place of a file. Only the exit code and the
    // single line are checked for these, not the wording.
    for (const fs::path& missing : {dir.Path() / "none.qdreplay", dir.Path()}) {
        const RunResult run = Quadrift("--headless --profile " + Quoted(profile) + " --replay " + Quoted(missing));
        EXPECT_EQ(run.code, 2) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // The damaged files cost nothing of the profile's own.
    EXPECT_EQ(Bytes(files[0]), good);
}
