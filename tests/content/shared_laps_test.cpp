/*
 * Follows a shared lap from a synthetic flight through the lap file, the export and import
 * commands and another pilot's profile to the ghost raced on the course. The commands run through
 * Quadrift on profile folders inside one temporary folder, while the fixture's own game runs in
 * the test and is given a profile's entries by FlyWith. The other tests cover the file format by
 * itself, the name drawn in a real window, and the exit codes and messages for bad arguments and
 * bad files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "content/map/MapLoader.h"
#include "platform/services/LapFile.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "profile/PrefKeys.h"
#include "scene/LapGhost.h"
#include "support/DisplayPolicy.h"
#include "support/GameFixture.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

using namespace qd;
using qd::testing::GameFixture;
using qd::testing::Quadrift;
using qd::testing::RunResult;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCourse = "Meadow Loop";
constexpr float kPace = 12.0f;  // m/s: a brisk lap, well under either drone's top speed

// Field's Meadow Loop flown gate to gate in straight lines at an even pace, a pose every 0.1 s
// as the game records them: a lap a drone could fly.
RaceCourseGhost FlownLap() {
    const MapData field = LoadMap(fs::path(QD_SOURCE_DIR) / "content/maps/field.json");
    std::vector<Vector3> gates;
    // The path runs 2 units above each gate's stored position.
    for (const MapGate& g : field.courses.at(0).gates) gates.push_back(g.position + Vector3{0, 2, 0});
    RaceCourseGhost lap;
    double t = 0.0;
    lap.samples.push_back({0.0, {gates[0], Quaternion::Identity()}});
    // The index wraps on the last pass, so the final leg leads back to gate 0. There is thus one
    // split per gate, each counted from the start of the lap, and the last one equals lapSeconds.
    for (std::size_t i = 1; i <= gates.size(); ++i) {
        const Vector3 from = gates[i - 1];
        const Vector3 to = gates[i % gates.size()];
        const double leg = Vector3::Distance(from, to) / kPace;
        // Only poses strictly inside the leg are added here; the gate itself follows below with
        // its exact time. A leg of 27 m at 12 m/s takes 2.25 s: poses at 0.1 to 2.2 s, then the
        // gate at 2.25 s.
        for (double s = 0.1; s < leg; s += 0.1)
            lap.samples.push_back({t + s, {from + (to - from) * static_cast<float>(s / leg), Quaternion::Identity()}});
        t += leg;
        lap.splits.push_back(t);
        // The closing gate is left out because the pose after the loop stands for it; otherwise
        // the lap would end with two poses at the same time.
        if (i < gates.size()) lap.samples.push_back({t, {to, Quaternion::Identity()}});
    }
    lap.samples.push_back({t, {gates[0], Quaternion::Identity()}});
    lap.lapSeconds = t;
    return lap;
}

void Write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts line ends, so a last line without one is not counted. The tests use it to hold the
// commands to a single line of output.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class SharedLaps : public GameFixture {
protected:
    std::string Profile(const char* name) const { return " --profile " + (dir / name).string(); }
    // A profile whose pilot flew `lap` as the best lap of Meadow Loop on the acro drone.
    void SeedProfile(const char* name, const RaceCourseGhost& lap, const char* nickname) {
        auto store = Preferences::OpenFile(dir / name / Preferences::FileName);
        store->SetString(RaceCourse::GhostKey("Field", kCourse), lap.Serialize());
        RaceCourseLeaderboard board;
        board.Add({lap.lapSeconds, "2027-01-02", "Acro Drone"});
        store->SetString(RaceCourse::LeaderboardKey("Field", kCourse), board.Serialize());
        // With an empty nickname the key is not written at all, which gives the export test a
        // pilot without a name.
        if (*nickname) store->SetString(PrefKeys::NickName, nickname);
    }
    fs::path ExportFrom(const char* name) {
        const fs::path file = dir / (std::string(name) + ".lap");
        const RunResult run = Quadrift("lap export Field " + file.string() + Profile(name));
        // A helper that returns a value cannot use ASSERT, so a failed export is recorded here and
        // the path is returned all the same.
        EXPECT_EQ(run.code, 0) << run.out;
        return file;
    }
    RunResult Import(const fs::path& file, const char* into) {
        return Quadrift("lap import " + file.string() + Profile(into));
    }
    // The stored entries of a profile, into this fixture's game.
    void FlyWith(const char* name) {
        // Each entry has one kind, so one of the three setters at most applies to it. Both callers
        // copy the entries before Start, so the scene finds them from its first frame.
        auto stored = Preferences::ReadOnly(dir / name / Preferences::FileName);
        for (const Preferences::Entry& e : stored->Entries()) {
            if (e.kind == Preferences::Kind::Text) prefs().SetString(e.key, e.textValue);
            if (e.kind == Preferences::Kind::Int) prefs().SetInt(e.key, e.intValue);
            if (e.kind == Preferences::Kind::Float) prefs().SetFloat(e.key, e.floatValue);
        }
    }
    // The index counts only children with a RaceGate, since the && stops before n++ for the
    // others. With children gate, other, gate and i = 1, the first gate raises n to 1, the second
    // child is skipped and the third is returned. An index past the last gate gives a default
    // vector.
    Vector3 GatePosition(RaceCourse& course, int i) {
        int n = 0;
        for (Transform* child : course.GetTransform().Children())
            if (child->GetGameObject().GetComponent<RaceGate>() && n++ == i) return child->GetPosition();
        return {};
    }
    // Holds the drone in the gate for six frames, setting position and velocity anew each time so
    // that it cannot drift or fall out, then lifts it 6 units clear for one frame.
    void PassGate(RaceCourse& course, int i) {
        for (int f = 0; f < 6; ++f) {
            drone().GetTransform().SetPosition(GatePosition(course, i));
            body().SetVelocity({});
            Frames(1);
        }
        drone().GetTransform().SetPosition(GatePosition(course, i) + Vector3{0, 6, 0});
        Frames(1);
    }

    // The folder must be declared before dir: members are initialised in the order of declaration,
    // and dir is bound to what folder returns.
    qd::testing::TempFolder folder{"quadrift-laps"};
    const fs::path& dir = folder.Path();
};

}  // namespace

TEST(LapFile, WhatIsWrittenReadsBackAsItWas) {
    const SharedLap lap{"Field", 0, "Racing Drone", "Ana \u00c1lvarez", FlownLap()};
    const std::vector<std::uint8_t> bytes = LapFile::Write(lap);
    const auto read = LapFile::Read(bytes);
    // Read gives either the lap or a text saying why it was refused, and that text is printed if
    // this fails.
    ASSERT_TRUE(std::holds_alternative<SharedLap>(read)) << std::get<std::string>(read);
    const SharedLap& back = std::get<SharedLap>(read);
    EXPECT_EQ(back.map, lap.map);
    EXPECT_EQ(back.drone, lap.drone);
    EXPECT_EQ(back.pilot, lap.pilot);
    // Times and positions are compared exactly, without a tolerance, so the format may not round
    // them.
    EXPECT_EQ(back.ghost.lapSeconds, lap.ghost.lapSeconds);
    EXPECT_EQ(back.ghost.splits, lap.ghost.splits);
    ASSERT_EQ(back.ghost.samples.size(), lap.ghost.samples.size());
    for (std::size_t i = 0; i < lap.ghost.samples.size(); ++i) {
        EXPECT_EQ(back.ghost.samples[i].t, lap.ghost.samples[i].t);
        EXPECT_EQ(back.ghost.samples[i].pose.position, lap.ghost.samples[i].pose.position);
    }
    // An empty text means no objection. The lap is flown at 12 m/s, so a limit of 12.12 passes,
    // with one per cent to spare for rounding, and a limit of 6 does not.
    EXPECT_EQ(LapFile::Unflyable(back.ghost, kPace * 1.01f), "");
    EXPECT_NE(LapFile::Unflyable(back.ghost, kPace * 0.5f), "");
    // Small enough to pass round: some tens of bytes a second of lap.
    EXPECT_LT(bytes.size(), 40 * 10 * static_cast<std::size_t>(lap.ghost.lapSeconds + 1));
}

// The whole way: the pilot of one profile exports the best lap, another profile takes it in,
// and the course in that profile's game races it as the ghost, named by its pilot.
TEST_F(SharedLaps, ALapExportedFromOneProfileIsRacedAsTheGhostInAnother) {
    const RaceCourseGhost flown = FlownLap();
    SeedProfile("ana", flown, "Ana");
    const fs::path file = ExportFrom("ana");
    const RunResult taken = Import(file, "ben");
    ASSERT_EQ(taken.code, 0) << taken.out;
    EXPECT_EQ(Lines(taken.out), 1) << taken.out;
    EXPECT_NE(taken.out.find("Ana"), std::string::npos) << taken.out;

    FlyWith("ben");
    Start();
    Frames(2);
    courses().SelectTrack(0);
    Frames(1);
    RaceCourse& course = *courses().ActiveCourse();
    // Ben has no lap of his own; the one he races is Ana's.
    EXPECT_FALSE(course.BestLap());
    ASSERT_NE(course.RacedGhost(), nullptr);
    EXPECT_NEAR(course.RacedGhost()->lapSeconds, flown.lapSeconds, 1e-3);
    EXPECT_EQ(course.GhostPilot(), "Ana");
    // Passing gate 0 starts the lap, and the ghost is looked for only after that.
    PassGate(course, 0);
    const LapGhost& ghost = *scene().FindComponent<LapGhost>();
    ASSERT_NE(ghost.Model(), nullptr);
    EXPECT_TRUE(ghost.Model()->IsActiveInHierarchy());
    // The expected place comes from the lap as first built, not from the imported copy, so a loss
    // anywhere on the way would show. At 12 m/s the 0.05 allowed below is about 4 ms of flight.
    const RaceCourseGhost::Pose pose = flown.At(course.CurrentLapTime());
    EXPECT_LT(Vector3::Distance(ghost.Model()->GetTransform().GetPosition(), pose.position), 0.05f);
    EXPECT_EQ(TextOf(ghost.pilotLabel), "Ghost: Ana");
    // The gates are timed against Ana's: Ben, teleported, is far ahead at the next one.
    PassGate(course, 1);
    // The split is optional and must be present before it is read; a negative value means ahead of
    // the ghost.
    ASSERT_TRUE(course.LastSplit());
    EXPECT_LT(*course.LastSplit(), 0.0);
}

namespace {

// Both statics are initialised on the first call only, so the tests of one process share a
// display, and a failed start is not tried again but gives the same reason each time. The static
// keeps ownership; the caller gets null on failure.
VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// Light pixels of the drawn frame in a box given from the top left, as the canvas lays out.
int LightPixels(const Texture& shot, int left, int top, int width, int height) {
    int light = 0;
    // Texture rows count from the bottom, the box from the top. In a frame 720 high, a box at top
    // 20 with height 60 covers rows 640 to 699.
    for (int y = shot.Height() - top - height; y < shot.Height() - top; ++y)
        for (int x = left; x < left + width; ++x) {
            const Color c = shot.GetPixel(x, y);
            // All three channels must be bright, so a strongly coloured pixel does not count as
            // text.
            light += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f ? 1 : 0;
        }
    return light;
}

}  // namespace

// In the real window: the pilot's name stands left of the lap time while the shared lap is
// raced. QD_SCREENSHOT_DIR keeps the picture for a person to look at.
TEST_F(SharedLaps, TheWindowNamesTheSharedLapsPilotBesideTheLapTime) {
    std::string error;
    if (!Display(error)) QD_NO_DISPLAY(error);
    SeedProfile("ana", FlownLap(), "Ana");
    ASSERT_EQ(Import(ExportFrom("ana"), "ben").code, 0);
    FlyWith("ben");
    WindowConfig config;
    config.vsync = false;
    std::unique_ptr<Window> window = Window::Open(config, error);
    ASSERT_TRUE(window) << error;
    WindowRunner runner(app, *window);
    ASSERT_TRUE(runner.Initialize(error)) << error;
    Start();
    for (int i = 0; i < 3; ++i) runner.Step(kFrame);
    courses().SelectTrack(0);
    RaceCourse& course = *courses().ActiveCourse();
    // Taken before the drone enters the first gate, this picture is the baseline: the name's area
    // must hold no light pixels yet, so those found later come from the race.
    const std::shared_ptr<Texture> before = runner.StepAndCapture(kFrame);
    ASSERT_TRUE(before);
    // The same movement as PassGate, but stepped through the runner so that the window draws the
    // frames.
    for (int f = 0; f < 6; ++f) {
        drone().GetTransform().SetPosition(GatePosition(course, 0));
        body().SetVelocity({});
        runner.Step(kFrame);
    }
    drone().GetTransform().SetPosition(GatePosition(course, 0) + Vector3{0, 6, 0});
    for (int f = 0; f < 30; ++f) runner.Step(kFrame);
    const std::shared_ptr<Texture> racing = runner.StepAndCapture(kFrame);
    ASSERT_TRUE(racing);
    if (const char* shots = std::getenv("QD_SCREENSHOT_DIR")) racing->SavePng(fs::path(shots) / "shared_lap_ghost.png");
    // The lap time's box spans 370 to 910 across the top, 20 to 80 down; the name its left part.
    EXPECT_EQ(LightPixels(*before, 378, 20, 146, 60), 0);
    EXPECT_GT(LightPixels(*racing, 378, 20, 146, 60), 40);
}

TEST_F(SharedLaps, TheNameGivenAtExportNamesTheGhostAndExportSaysWhatIsMissing) {
    SeedProfile("anon", FlownLap(), "");
    const fs::path file = dir / "anon.lap";
    const RunResult nameless = Quadrift("lap export Field " + file.string() + Profile("anon"));
    EXPECT_EQ(nameless.code, 2);
    EXPECT_EQ(Lines(nameless.out), 1) << nameless.out;
    EXPECT_FALSE(fs::exists(file));
    // The quotes keep the track name, which has a space in it, as one argument. The name after the
    // file stands in for the nickname this profile lacks.
    ASSERT_EQ(Quadrift("lap export 'Field/Meadow Loop' " + file.string() + " Zed" + Profile("anon")).code, 0);
    ASSERT_EQ(Import(file, "ben").code, 0);
    auto ben = Preferences::ReadOnly(dir / "ben" / Preferences::FileName);
    EXPECT_EQ(ben->GetString(RaceCourse::RivalPilotKey("Field", kCourse)), "Zed");

    struct Case {
        std::string arguments;
        int code;
    };
    // Code 2 answers a map or course that does not exist, code 1 a well-formed request that cannot
    // be carried out. The last case gives a name because this profile has none, which would by
    // itself end in code 2.
    const Case cases[] = {
        {"lap export Field " + (dir / "x.lap").string() + Profile("empty"), 1},  // no best lap yet
        {"lap export Atlantis " + (dir / "x.lap").string() + Profile("anon"), 2},
        {"lap export Field/7 " + (dir / "x.lap").string() + Profile("anon"), 2},
        {"lap export Field " + (dir / "no-such-folder" / "x.lap").string() + " Zed" + Profile("anon"), 1},
    };
    for (const Case& c : cases) {
        const RunResult run = Quadrift(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.out;
        EXPECT_EQ(Lines(run.out), 1) << c.arguments << "\n" << run.out;
    }
}

// A lap file from outside, attacked as a damaged or forged one would be: one line, exit code 2,
// and the profile is left as it was.
TEST_F(SharedLaps, DamagedForeignOrImpossibleLapsAreRefusedWithOneLineAndChangeNothing) {
    const RaceCourseGhost flown = FlownLap();
    const SharedLap good{"Field", 0, "Racing Drone", "Ana", flown};
    const std::vector<std::uint8_t> bytes = LapFile::Write(good);
    // Changes a copy of the good lap and writes it out anew, so the file is well formed and has to
    // be refused for what it says, not for a broken checksum.
    auto forged = [&](auto change) {
        SharedLap lap = good;
        change(lap);
        return LapFile::Write(lap);
    };
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size); };
    std::vector<std::uint8_t> flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x40;
    std::vector<std::uint8_t> version = bytes;
    // Only this byte changes and nothing else is written anew, yet the refusal has to speak of the
    // version, not of the checksum.
    version[8] = 2;
    std::vector<std::uint8_t> longer = bytes;
    longer.resize(LapFile::kMostBytes + 10, 0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* says;
    };
    // Each case also names a part of the message, which shows that the intended check refused it.
    // The course index counts from 0 and the message from 1, so index 4 is reported as course 5.
    // The jump moves one pose 40 m while its neighbours are at most 0.1 s away, which is hundreds
    // of metres a second.
    const Case cases[] = {
        {"empty", {}, "not a lap file"},
        {"text", {'g', 'h', 'o', 's', 't', ' ', '1'}, "not a lap file"},
        {"cut", cut(bytes.size() - 40), "checksum"},
        {"flipped", flipped, "checksum"},
        {"version", version, "version 2"},
        {"too long", longer, "larger"},
        {"unknown map", forged([](SharedLap& l) { l.map = "Atlantis"; }), "Atlantis"},
        {"unknown course", forged([](SharedLap& l) { l.courseIndex = 4; }), "course 5"},
        {"unknown drone", forged([](SharedLap& l) { l.drone = "Hovercraft"; }), "Hovercraft"},
        {"other gates", forged([](SharedLap& l) { l.ghost.splits.insert(l.ghost.splits.begin(), 0.5); }), "gates"},
        {"jump", forged([](SharedLap& l) { l.ghost.samples[20].pose.position.x += 40.0f; }),
         "could not have been flown"},
        {"times back", forged([](SharedLap& l) { std::swap(l.ghost.samples[5].t, l.ghost.samples[6].t); }), "rise"},
        {"lap time", forged([](SharedLap& l) { l.ghost.lapSeconds *= 0.5; }), "lap time"},
        {"late start", forged([](SharedLap& l) { l.ghost.samples[0].t = 0.05; }), "first pose"},
        {"no rotation", forged([](SharedLap& l) {
             // Four zeroes have no length, so they cannot be normalised into a rotation.
             l.ghost.samples[3].pose.rotation = {0, 0, 0, 0};
         }),
         "rotation"},
        {"control in name", forged([](SharedLap& l) { l.pilot = "An\na"; }), "control character"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        // The name becomes part of a path on a command line without quotes, where a space would
        // split it in two.
        std::replace(name.begin(), name.end(), ' ', '-');
        const fs::path file = dir / (name + ".lap");
        Write(file, c.file);
        const RunResult run = Import(file, "ben");
        EXPECT_EQ(run.code, 2) << c.name << ": " << run.out;
        // For the pilot's name with a line break in it, this also shows that the name is not
        // printed raw, as that would make two lines.
        EXPECT_EQ(Lines(run.out), 1) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
    }
    // The empty path joined to dir is the folder itself, so this covers a directory given as the
    // file.
    for (const char* path : {"missing.lap", ""}) {
        const RunResult run = Import(dir / path, "ben");
        EXPECT_EQ(run.code, 2) << path << ": " << run.out;
        EXPECT_EQ(Lines(run.out), 1) << path << ": " << run.out;
    }
    auto ben = Preferences::ReadOnly(dir / "ben" / Preferences::FileName);
    EXPECT_FALSE(ben->HasKey(RaceCourse::RivalGhostKey("Field", kCourse)));
    EXPECT_FALSE(ben->HasKey(RaceCourse::RivalPilotKey("Field", kCourse)));
    // The good one is taken.
    Write(dir / "good.lap", bytes);
    // The unchanged bytes go into the same profile, which shows that the refusals above came from
    // the changes and not from the lap or the profile.
    EXPECT_EQ(Import(dir / "good.lap", "ben").code, 0);
}
