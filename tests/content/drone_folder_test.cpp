/*
 * Runs the game headless against a temporary copy of its content to check how drone files are
 * picked up. Each test writes altered copies of shipped drone files into that folder, flies a
 * short scripted climb, then judges the exit code, the printed output and the telemetry file. Runs
 * within one test share a profile folder, so a choice made by one run can reach the next. Files
 * must therefore be added or removed before the run that should see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match only. A missing text fails the test here, so a reworded shipped file
// can't leave an edit silently undone. ASSERT_NE needs a function returning void, hence the text
// is changed in place.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// A copy of the game's content with one more drone file, made from a shipped one.
class DroneFolder : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(fs::path(QD_SOURCE_DIR) / "content", content, fs::copy_options::recursive); }

    void AddDrone(const std::string& from, const std::string& file,
                  const std::vector<std::pair<std::string, std::string>>& edits) {
        std::string text = ReadText(content / "drones" / from);
        // Edits apply in order, each to the result of the one before.
        for (const auto& [a, b] : edits) Replace(text, a, b);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a run reads it.
        std::ofstream(content / "drones" / file) << text;
    }

    // An empty drone leaves --drone off the command line, so the run must fall back on what the
    // profile holds.
    RunResult Fly(const std::string& drone, const fs::path& telemetry) {
        // Arm low, then climb at full throttle with the nose a little down.
        const fs::path script = dir / "climb.csv";
        std::ofstream(script) << "t,pitch,roll,throttle,yaw\n0,0,0,-1,0\n0.5,0.3,0,1,0\n";
        return Quadrift("--headless --map Field --seconds 3 --content " + content.string() + " --profile " +
                        (dir / "profile").string() + (drone.empty() ? "" : " --drone " + drone) + " --input " +
                        script.string() + " --telemetry " + telemetry.string());
    }

    // These three stay in this order: members are built as declared, dir refers into folder, and
    // content is derived from dir.
    const qd::testing::TempFolder folder{"quadrift-drone-folder"};
    const fs::path& dir = folder.Path();
    const fs::path content = dir / "content";
};

struct Track {
    double firstY = 0, highestY = 0, travelled = 0;
    std::size_t rows = 0, columns = 0;
};

// Skips the header, then reads the first four cells of each row, using cells 1 and 3 as the ground
// position and cell 2 as the height. Columns are counted on the first row as commas plus one, so
// 15 commas give 16.
Track ReadTrack(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    Track track;
    double firstX = 0, firstZ = 0;
    while (std::getline(in, line)) {
        std::vector<double> values;
        std::stringstream cells(line);
        std::string cell;
        // The labels hold no comma in these flights.
        const auto columns = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
        while (values.size() < 4 && std::getline(cells, cell, ',')) values.push_back(std::stod(cell));
        if (track.rows++ == 0) {
            track.firstY = track.highestY = values[2];
            firstX = values[1];
            firstZ = values[3];
            track.columns = columns;
        }
        track.highestY = std::max(track.highestY, values[2]);
        // The farthest straight distance from the start, not the path length: 3 along and 4 across
        // gives 5.
        track.travelled = std::max(track.travelled, std::hypot(values[1] - firstX, values[3] - firstZ));
    }
    return track;
}

}  // namespace

// A third drone is a file alone: the game lists it, --drone picks it and keeps it, and it flies
// on the model its file names.
TEST_F(DroneFolder, ADroneAddedAsAFileAloneTakesOffOnTheModelItNames) {
    // The model name only labels failures; the model flown comes from the copied file, whose edits
    // leave it alone.
    struct Case {
        const char* model;
        std::string from, file, choice;
        std::vector<std::pair<std::string, std::string>> edits;
        bool acroColumns;
    };
    const Case cases[] = {
        {"acro",
         "acro_drone.json",
         "heavy_lifter.json",
         "Lifter",
         {{R"("Acro Drone")", R"("Heavy Lifter")"},
          {R"("choice": "Acro")", R"("choice": "Lifter")"},
          {R"("mass": 0.65)", R"("mass": 1.1)"}},
         true},
        {"stable",
         "racing_drone.json",
         "trainer.json",
         "Trainer",
         {{R"("Racing Drone")", R"("Trainer Drone")"}, {R"("choice": "Racing")", R"("choice": "Trainer")"}},
         false},
    };
    // The second pass starts with the first drone still in the folder and in the profile, so
    // --drone also has to override a kept choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        AddDrone(c.from, c.file, c.edits);
        const fs::path telemetry = dir / (c.choice + ".csv");
        // In any letter case, as the shipped drones' names are.
        const RunResult run = Fly(c.choice == "Lifter" ? "lifter" : c.choice, telemetry);
        ASSERT_EQ(run.code, 0) << run.out;
        const Track track = ReadTrack(telemetry);
        // Three seconds of flight at 60 rows a second.
        ASSERT_EQ(track.rows, 180u);
        EXPECT_GT(track.highestY, track.firstY + 1.0) << "it takes off";
        EXPECT_GT(track.travelled, 0.05) << "and moves over the ground";
        // The acro model's own columns come with the acro model.
        EXPECT_EQ(track.columns, c.acroColumns ? 26u : 16u);

        // The choice is kept: the next run flies it again without being told.
        const fs::path again = dir / (c.choice + "-again.csv");
        ASSERT_EQ(Fly("", again).code, 0);
        // Equal text needs the same drone and a flight that repeats exactly from the same script.
        EXPECT_EQ(ReadText(again), ReadText(telemetry));
    }
}

TEST_F(DroneFolder, ADroneFileThatClashesOrANameNoFileListsStopsWithOneLine) {
    const std::vector<std::pair<std::string, std::string>> lifter = {{R"("Acro Drone")", R"("Heavy Lifter")"},
                                                                     {R"("choice": "Acro")", R"("choice": "Lifter")"}};
    AddDrone("acro_drone.json", "heavy_lifter.json", lifter);
    AddDrone("acro_drone.json", "lifter_copy.json",
             {{R"("Acro Drone")", R"("Lifter Copy")"}, {R"("choice": "Acro")", R"("choice": "Lifter")"}});
    // Asks for a shipped drone, so the stop comes from the clash between the two added files and
    // not from the name requested.
    RunResult run = Fly("Acro", dir / "t.csv");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("lifter_copy.json: choice: \"Lifter\" is another drone's"), std::string::npos) << run.out;
    // With both files gone, no drone file offers Lifter any more.
    fs::remove(content / "drones" / "lifter_copy.json");
    fs::remove(content / "drones" / "heavy_lifter.json");

    run = Fly("Lifter", dir / "t.csv");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("--drone"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Lifter"), std::string::npos) << run.out;
}
