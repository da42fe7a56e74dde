/*
 * Checks how map JSON is turned into MapData, and that bad input is refused with a one-line
 * MapError naming the source and the faulty value. A small valid map in memory is the base: one
 * test reads it as it stands, and the table of bad cases replaces one piece of its text at a time
 * and compares the whole message. The remaining tests read files, either the maps in the content
 * folder or copies of the small map written to a temporary folder. The name handed to ParseMap
 * serves as a label in messages, so the text cases need no file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/map/MapLoader.h"

using namespace qd;

namespace {

const std::filesystem::path kMaps = std::filesystem::path(QD_SOURCE_DIR) / "content" / "maps";

// The smallest map the loader accepts; each bad case below breaks one thing in it.
constexpr std::string_view kTiny = R"({
  "name": "Tiny",
  "terrain": {"size": [100, 100], "heights": [[0, 0], [0, 0]]},
  "water": [{"shape": "box", "centre": [30, 30], "size": [10, 10], "surface": 0.5, "depth": 2}],
  "obstacles": [{"kind": "tree", "position": [-30, 0, 30], "size": [1, 6]}],
  "launchPads": [{"position": [0, 0, -40]}, {"position": [2, 0, -40]}, {"position": [4, 0, -40]},
                 {"position": [6, 0, -40], "yaw": 10}],
  "courses": [{"name": "Loop", "gates": [{"position": [0, 2, 0], "width": 3, "height": 2},
                                         {"position": [20, 2, 0], "radius": 1.5}]}],
  "cameras": [{"name": "A", "position": [0, 3, -45]}, {"name": "B", "position": [10, 3, -45], "lookAt": [0, 0, 0]}],
  "range": {"centre": [0, 0], "radius": 60},
  "battles": false,
  "maxPlayers": 2
})";

// Replaces the first occurrence of find in the base map and returns the new text. If find is
// absent, the test is marked as failed but goes on with the unchanged map; ADD_FAILURE is used
// because the fatal gtest macros cannot be used in a function that returns a value.
std::string Edited(std::string_view find, std::string_view replace) {
    std::string text(kTiny);
    const auto at = text.find(find);
    if (at == std::string::npos)
        ADD_FAILURE() << "the base map has no " << find;
    else
        text.replace(at, find.size(), replace);
    return text;
}

// Turns the outcome of parsing into text that can be compared. A map that parses gives
// "(accepted)", which equals none of the expected messages, so a rule that stopped working shows
// up as a plain mismatch. Exceptions other than MapError are not caught here.
std::string ErrorOf(const std::string& json) {
    try {
        ParseMap(json, "maps/tiny.json");
    } catch (const MapError& e) {
        return e.what();
    }
    return "(accepted)";
}

// Owns a folder for the length of one test: it is created empty and removed with everything in it
// when the object goes out of scope, also when an assertion returns early.
class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("quadrift-maps-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // A folder of the same name left from an earlier run would add its files to the listing,
        // so it is cleared first. Removing a path that does not exist is no error.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // complete before anything reads it.
    void Write(const std::string& name, std::string_view text) const { std::ofstream(path_ / name) << text; }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(MapLoader, ReadsTheTinyMapAsWritten) {
    const MapData map = ParseMap(kTiny, "tiny.json");
    EXPECT_EQ(map.name, "Tiny");
    // The source is the label passed in, kept as given.
    EXPECT_EQ(map.source, "tiny.json");
    // The count is of height samples and not of cells: a row of two heights gives 2.
    EXPECT_EQ(map.terrain.CountX(), 2);
    ASSERT_EQ(map.launchPads.size(), 4u);
    EXPECT_FLOAT_EQ(map.launchPads[3].yaw, 10.0f);
    // The file does not say onGround, so this checks the default.
    EXPECT_TRUE(map.launchPads[0].onGround);
    ASSERT_EQ(map.courses.size(), 1u);
    const auto& gates = map.courses[0].gates;
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_FALSE(gates[0].round);
    EXPECT_FLOAT_EQ(gates[0].width, 3.0f);
    // A gate is round because it gives a radius in place of a width and height; there is no
    // separate key for it here.
    EXPECT_TRUE(gates[1].round);
    EXPECT_FLOAT_EQ(gates[1].radius, 1.5f);
    EXPECT_TRUE(gates[1].frame);
    ASSERT_EQ(map.water.size(), 1u);
    // Water without a name is called after its index, and that made-up name also appears in error
    // messages.
    EXPECT_EQ(map.water[0].name, "Water 0");
    // The shape follows from the kind: a tree with [radius, height] becomes a capsule.
    EXPECT_EQ(map.obstacles[0].shape, MapObstacle::Shape::Capsule);
    // A camera without lookAt keeps it empty, which is different from looking at the origin, as
    // camera B does.
    EXPECT_FALSE(map.cameras[0].lookAt.has_value());
    ASSERT_TRUE(map.cameras[1].lookAt.has_value());
    EXPECT_FALSE(map.battles);
    EXPECT_EQ(map.maxPlayers, 2);
    EXPECT_EQ(map.raceLaps, 3) << "the laps of a race when the file names none";
    // The new key is slipped in behind an existing one, since the base map leaves raceLaps out to
    // show the default.
    EXPECT_EQ(ParseMap(Edited(R"("battles": false)", R"("battles": false, "raceLaps": 5)"), "tiny.json").raceLaps, 5);
}

TEST(MapLoader, FieldHasWhatAFlyingSceneNeeds) {
    const MapData map = LoadMap(kMaps / "field.json");
    EXPECT_EQ(map.name, "Field");
    // Counts that may grow as the map is worked on are given as lower bounds. Names and figures
    // that the map builder's tests also rely on, such as the course, the pond and the range
    // radius, are fixed.
    EXPECT_GE(map.launchPads.size(), 4u);
    ASSERT_EQ(map.courses.size(), 1u);
    EXPECT_EQ(map.courses[0].name, "Meadow Loop");
    EXPECT_GE(map.courses[0].gates.size(), 6u);
    EXPECT_GE(map.cameras.size(), 2u);
    EXPECT_GE(map.obstacles.size(), 24u);
    ASSERT_EQ(map.water.size(), 1u);
    EXPECT_EQ(map.water[0].name, "Pond");
    EXPECT_TRUE(map.battles);
    EXPECT_EQ(map.maxPlayers, 4);
    EXPECT_FLOAT_EQ(map.rangeRadius, 220.0f);
    EXPECT_LE(map.terrain.CountX(), 129);
    EXPECT_LE(map.terrain.CountZ(), 129);
}

TEST(MapLoader, BadFilesGiveOneLineNamingTheFileAndTheFault) {
    struct Case {
        // Must match the base map character for character, including line breaks and indentation
        // where a piece spans two lines. Changing the layout of the base map can therefore break
        // cases here.
        const char* find;
        // An empty string removes the piece.
        const char* replace;
        // The complete message: source, path to the value with its indices, then the fault. The
        // unknown key messages list the known keys in order, so adding a key to the loader means
        // updating them here.
        const char* message;
    };
    const Case cases[] = {
        {R"("position": [20, 2, 0])", R"("position": [20, 2])",
         "maps/tiny.json: courses[0].gates[1].position: expected an array of 3 numbers"},
        {R"("battles": false)", R"("batles": false)",
         "maps/tiny.json: batles: unknown key (known here: name, terrain, launchPads, cameras, range, battles, "
         "maxPlayers, water, obstacles, courses, scenery, movers, battleType, battleTimer, raceLaps)"},
        {R"("battles": false)",
         R"("scenery": [{"kind": 4, "position": [10, 0, 10], "size": [2, 5]}], "battles": false)",
         "maps/tiny.json: scenery[0].kind: expected a whole number from 1 to 3, found 4"},
        {R"("battles": false)",
         R"("scenery": [{"kind": 1, "position": [10, 0, 10], "size": [0, 5]}], "battles": false)",
         "maps/tiny.json: scenery[0].size: expected [width, height] above 0"},
        {R"("battles": false)",
         R"("movers": [{"kind": "kite", "position": [0, 20, 0], "size": [1, 1, 1], "speed": [0, 0, 1]}], "battles": false)",
         "maps/tiny.json: movers[0].kind: expected \"blimp\" or \"balloon\", found \"kite\""},
        {R"("battles": false)",
         R"("movers": [{"kind": "blimp", "position": [0, 1, 0], "size": [4, 4, 12], "speed": [0, 0, 1]}], "battles": false)",
         "maps/tiny.json: movers[0].position: reaches 1 m below the ground (y is the height above the ground)"},
        {R"("battles": false)",
         R"("movers": [{"kind": "blimp", "position": [0, 20, 0], "size": [4, 4, 12], "speed": [0, 1]}], "battles": false)",
         "maps/tiny.json: movers[0].speed: expected an array of 3 numbers"},
        {R"("size": [100, 100])", R"("sise": [100, 100])",
         "maps/tiny.json: terrain.sise: unknown key (known here: size, resolution, heights, procedural, colour)"},
        {R"({"position": [4, 0, -40]},
                 {"position": [6, 0, -40], "yaw": 10})",
         R"({"position": [4, 0, -40]})", "maps/tiny.json: launchPads: expected at least 4 launch pads, found 3"},
        {R"(,
                                         {"position": [20, 2, 0], "radius": 1.5})",
         "", "maps/tiny.json: courses[0].gates: expected at least 2 gates, found 1"},
        {R"({"position": [0, 0, -40]})", R"({"position": [0, 0, -60]})",
         "maps/tiny.json: launchPads[0].position: (0, -60) is outside the terrain, which spans 100 x 100 m about "
         "the origin"},
        {R"("radius": 1.5)", R"("radius": -1.5)",
         "maps/tiny.json: courses[0].gates[1].radius: expected a number above 0, found -1.5"},
        {R"("range": {"centre": [0, 0], "radius": 60},)", "", "maps/tiny.json: range: missing"},
        {R"("maxPlayers": 2)", R"("maxPlayers": "two")",
         "maps/tiny.json: maxPlayers: expected a whole number from 1 to 64"},
        {R"("maxPlayers": 2)", R"("maxPlayers": 6)", "maps/tiny.json: maxPlayers: 6 is more than the 4 launch pads"},
        {R"("shape": "box")", R"("shape": "lake")",
         "maps/tiny.json: water[0].shape: expected \"box\" or \"cylinder\", found \"lake\""},
        {R"("kind": "tree")", R"("kind": "bush")",
         "maps/tiny.json: obstacles[0].kind: expected \"tree\", \"rock\", \"building\" or \"pole\", found \"bush\""},
        {R"("size": [1, 6])", R"("size": [6, 1])",
         "maps/tiny.json: obstacles[0].size: expected [radius, height] with a radius above 0 and a height of at "
         "least twice it"},
        {R"({"name": "A", )", R"({"name": "A", "name": "C", )", "maps/tiny.json: cameras[0].name: key written twice"},
        {R"({"name": "Loop")", R"({"name": "Canvas")",
         "maps/tiny.json: courses[0].name: \"Canvas\" is the name of one of the scene's own objects"},
        {R"({"name": "B")", R"({"name": "Loop")",
         "maps/tiny.json: cameras[1].name: \"Loop\" is already the name of a course or camera"},
        {R"({"position": [2, 0, -40]})", R"({"position": [1, 0, -40]})",
         "maps/tiny.json: launchPads[1].position: overlaps launch pad 0"},
        {R"({"position": [0, 0, -40]})", R"({"position": [30, 0, 30]})",
         "maps/tiny.json: launchPads[0].position: stands in the water \"Water 0\""},
        {R"("position": [20, 2, 0])", R"("position": [20, 0.2, 0])",
         "maps/tiny.json: courses[0].gates[1].position: reaches 1.3 m below the ground (y is the height above the "
         "ground)"},
        {R"("radius": 60)", R"("radius": 15)",
         "maps/tiny.json: launchPads[0].position: lies 40 m from the range centre, outside the range radius of 15 m"},
        {R"("heights": [[0, 0], [0, 0]])", R"("heights": [[0, 0], [0]])",
         "maps/tiny.json: terrain.heights[1]: expected 2 numbers, as many as the first row"},
        {R"("heights": [[0, 0], [0, 0]])", R"("resolution": [2, 2])",
         "maps/tiny.json: terrain: expected exactly one of \"heights\" and \"procedural\""},
        {R"("depth": 2)", R"("depth": 0)", "maps/tiny.json: water[0].depth: expected a number above 0, found 0"},
        {R"("battles": false)", R"("battles": 0)", "maps/tiny.json: battles: expected true or false"},
        {R"("battles": false)", R"("battles": false, "battleType": "duel")",
         "maps/tiny.json: battleType: expected \"teamOnTeam\", \"pointDefence\", \"risk\" or \"arena\""},
        {R"("battles": false)", R"("battles": false, "battleTimer": 0)",
         "maps/tiny.json: battleTimer: expected a number above 0, found 0"},
        {R"("battles": false)", R"("battles": false, "battleTimer": 7200)",
         "maps/tiny.json: battleTimer: expected at most 3600 seconds, found 7200"},
        {R"("battles": false)", R"("battles": false, "raceLaps": 0)",
         "maps/tiny.json: raceLaps: expected a whole number from 1 to 99, found 0"},
        {R"("battles": false)", R"("battles": false, "raceLaps": 2.5)",
         "maps/tiny.json: raceLaps: expected a whole number from 1 to 99"},
        {R"("maxPlayers": 2
})",
         R"("maxPlayers": 2)",
         "maps/tiny.json: not valid JSON: parse error at line 13, column 18: syntax error while "
         "parsing object - unexpected end of input; expected '}'"},
    };
    for (const Case& c : cases) {
        // Edits start again from the untouched base map, so one case cannot affect the next.
        const std::string message = ErrorOf(Edited(c.find, c.replace));
        EXPECT_EQ(message, c.message) << "after replacing " << c.find;
        // Comparing for equality alone would let a line break through if the table contained it as
        // well.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(MapLoader, AMissingFileIsNamed) {
    try {
        LoadMap("no/such/folder/field.json");
        // Without this a load that did not throw would pass the test unnoticed.
        FAIL() << "a missing file loaded";
    } catch (const MapError& e) {
        // The path is repeated just as the caller gave it, not made absolute.
        EXPECT_STREQ(e.what(), "no/such/folder/field.json: no such file");
    }
}

TEST(MapLoader, ListsTheMapFilesOfAFolderSorted) {
    TempFolder folder;
    // Written out of alphabetical order on purpose, so that the sorted result cannot simply be the
    // order of creation.
    folder.Write("meadow.json", kTiny);
    folder.Write("canyon.json", kTiny);
    folder.Write("notes.txt", "not a map");
    // A folder whose name ends in .json has to be left out, so the extension alone is not enough
    // to count as a map.
    std::filesystem::create_directory(folder.Path() / "old.json");
    EXPECT_EQ(ListMaps(folder.Path()), (std::vector<std::string>{"canyon", "meadow"}));
    // The listing gives names without their extension, so it is put back to load one. The result
    // is "Tiny" and not "canyon" because a map's name comes from its contents.
    EXPECT_EQ(LoadMap(folder.Path() / (ListMaps(folder.Path())[0] + ".json")).name, "Tiny");

    try {
        ListMaps(folder.Path() / "missing");
        FAIL() << "a missing folder was listed";
    } catch (const MapError& e) {
        // Only the beginning of the message is compared, by a backward search from position 0;
        // what follows it is left open.
        EXPECT_EQ(std::string(e.what()).rfind((folder.Path() / "missing").string() + ": cannot list the map folder", 0),
                  0u)
            << e.what();
    }
}

TEST(MapLoader, EveryShippedMapLoads) {
    const auto names = ListMaps(kMaps);
    // Also guards the loop below, which would pass without checking anything if the listing came
    // back empty.
    EXPECT_NE(std::find(names.begin(), names.end(), "field"), names.end());
    // A map that fails does not stop the loop, so one run names all the maps that do not load.
    for (const std::string& name : names) EXPECT_NO_THROW(LoadMap(kMaps / (name + ".json"))) << name;
}
