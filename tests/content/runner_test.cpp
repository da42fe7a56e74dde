/*
 * Runs the quadrift executable with real command lines and judges it by exit code, captured output
 * and the files it leaves, then checks the script parser and the CSV quoting by calling them
 * directly. The flight tests write an input script into a scratch folder, fly it headless and read
 * the telemetry back by column number, so they depend on the column order. Settings pass from one
 * run to the next through a profile inside that folder, so the order of runs within a test
 * matters. Exit code 2 means a refused command line or script, 1 a request that was understood but
 * could not be met.
 */
#include <gtest/gtest.h>

#include "support/RunQuadrift.h"

#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/runner/InputScript.h"
#include "content/runner/Telemetry.h"

namespace fs = std::filesystem;

using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

class Runner : public testing::Test {
protected:
    // The process id and the test's name together keep test processes running side by side out of
    // each other's folders.
    Runner()
        : dir(fs::temp_directory_path() / ("quadrift-runner-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Process ids get reused, so a folder left by a run that died before its destructor may
        // still be here, and its old profile would change the results.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Runner() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed before the path is handed to a
    // child process.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Splits just far enough to check telemetry: a comma inside quotes stays in its field, and the
    // quotes themselves are dropped. A doubled quote flips the state twice, so the splitting stays
    // right although neither quote reaches the field. Each line is one row.
    std::vector<std::vector<std::string>> Csv(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::string field;
            bool quoted = false;
            for (char c : line) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == ',' && !quoted)
                    fields.push_back(std::exchange(field, {}));
                else
                    field += c;
            }
            // The last field has no comma after it, so it is added here; a line ending in a comma
            // therefore gives an empty last field.
            fields.push_back(field);
            rows.push_back(fields);
        }
        return rows;
    }
    // Passed to the runs of a test so that they share settings with each other and not with the
    // player's own profile.
    std::string Profile() const { return "--profile " + (dir / "profile").string(); }
    fs::path dir;
};

}  // namespace

TEST_F(Runner, AScriptedTakeOffShowsInTheTelemetry) {
    // Nothing is held for the first half second, then the throttle is at 0.6 until 2.5 s and
    // centred for the rest of the four seconds.
    const std::string input = Write("climb.csv", "t,pitch,roll,throttle,yaw\n0.5,0,0,0.6,0\n2.5,0,0,0,0\n");
    const RunResult run = Quadrift("--headless --seconds 4 " + Profile() + " --input " + input + " --telemetry " +
                                   (dir / "t.csv").string());
    ASSERT_EQ(run.code, 0) << run.out;
    const auto rows = Csv(dir / "t.csv");
    // One header row and 60 rows a second for 4 seconds.
    ASSERT_EQ(rows.size(), 1u + 240u);
    EXPECT_EQ(rows[0].size(), 16u);
    std::string header;
    for (const auto& f : rows[0]) header += (header.empty() ? "" : ",") + f;
    EXPECT_EQ(header, qd::Telemetry::kHeader);
    const double y0 = std::stod(rows[1][2]);
    // Column 2 is the height. Row 150 is 150 / 60 = 2.5 s, the moment the throttle goes back to
    // centre.
    const double yClimb = std::stod(rows[150][2]);
    const double yEnd = std::stod(rows.back()[2]);
    EXPECT_GT(yClimb, y0 + 1.0);
    EXPECT_GT(yEnd, y0 + 1.0);  // holding height at centre stick
    EXPECT_EQ(rows.back()[11], "1");
    EXPECT_EQ(rows.back()[12], "1");
    EXPECT_NE(rows.back()[13].find(" m."), std::string::npos);
    EXPECT_NE(rows.back()[14].find(" km/h"), std::string::npos);
    // The speed label is the telemetry's speed in km/h, on the frames of the quarter seconds
    // that refresh it. The flight model measures its speed before the physics step, so the label
    // may lag the row by one step.
    auto speed = [&](std::size_t i) {
        const auto& row = rows[i];
        // Columns 4 to 6 are the velocity's components in metres per second; 3.6 turns their
        // length into km/h.
        return 3.6 * std::sqrt(std::pow(std::stod(row[4]), 2) + std::pow(std::stod(row[5]), 2) +
                               std::pow(std::stod(row[6]), 2));
    };
    int compared = 0;
    // The window below reaches two rows back, so 3 is the first index that stays clear of the
    // header, whose text std::stod would throw on.
    for (std::size_t i = 3; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Takes every other quarter second: t = 0.6 gives 2.4, cut to 2, and is compared; t = 0.3
        // gives 1.2, cut to 1, and is skipped. The small addition keeps a time just under a
        // boundary from falling into the quarter before.
        if (static_cast<long long>(std::stod(row[0]) * 4.0 + 1e-6) % 2 != 0) continue;
        ASSERT_NE(row[14].find(" km/h"), std::string::npos) << row[14];
        // The label has to lie within the range of the last three rows' speeds. The 0.501 allows
        // half a unit for rounding to whole km/h and a little for the decimals printed in the
        // file.
        const double low = std::min({speed(i - 2), speed(i - 1), speed(i)});
        const double high = std::max({speed(i - 2), speed(i - 1), speed(i)});
        EXPECT_GE(std::stod(row[14]), low - 0.501) << "t=" << row[0];
        EXPECT_LE(std::stod(row[14]), high + 0.501) << "t=" << row[0];
        ++compared;
    }
    // Keeps the loop from passing by comparing nothing: the even quarters of a four-second flight
    // hold about 118 of its rows.
    EXPECT_GT(compared, 100);
    EXPECT_NEAR(std::stod(rows.back()[0]), 4.0, 1e-3);

    // The profile keeps the first run's settings.
    const RunResult list = Quadrift("prefs " + Profile() + " list");
    ASSERT_EQ(list.code, 0) << list.out;
    EXPECT_NE(list.out.find("SystemStarted\tint\t2\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SliderCurveKey2\tfloat\t1.819535\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Vertical_Left\ttext\tJoystick 28\n"), std::string::npos) << list.out;
}

TEST_F(Runner, ScriptedKeysFlyTheDroneInEveryStickLayout) {
    // The left stick's keys are W, S, A and D, the right stick's the arrows; the layout decides
    // which of them is the throttle and which the pitch.
    struct Case {
        int mode;
        const char* throttle;
        const char* pitch;
    };
    // This run comes before Control is set, so the first-run settings are already in the profile
    // when the layout is chosen.
    ASSERT_EQ(Quadrift("--headless --seconds 0.1 " + Profile()).code, 0);  // the first run's settings
    for (const Case c : {Case{1, "w", "up"}, Case{2, "up", "w"}, Case{3, "w", "up"}, Case{4, "up", "w"}}) {
        ASSERT_EQ(Quadrift("prefs " + Profile() + " set Control int " + std::to_string(c.mode)).code, 0);
        // The throttle key is down from 0.5 to 2.0 s, and the empty row at 2.0 lets it go. The
        // pitch key goes down at 2.2 and its release at 3.2 lies past the end of the three-second
        // run, so it is still held in the last row, where the pitch is read.
        const std::string keys =
            Write("keys.csv", std::string("t,keys\n0.5,") + c.throttle + "\n2.0,\n2.2," + c.pitch + "\n3.2,\n");
        const fs::path telemetry = dir / ("keys" + std::to_string(c.mode) + ".csv");
        const RunResult run =
            Quadrift("--headless --seconds 3 " + Profile() + " --input " + keys + " --telemetry " + telemetry.string());
        ASSERT_EQ(run.code, 0) << run.out;
        const auto rows = Csv(telemetry);
        ASSERT_EQ(rows.size(), 1u + 180u);
        const double y0 = std::stod(rows[1][2]);
        // Keys move the throttle slowly and leave it where it is: the climb goes on after the key.
        EXPECT_GT(std::stod(rows.back()[2]), y0 + 1.0) << "layout " << c.mode << ": the throttle key should climb";
        // Column 7 is the pitch in degrees, positive with the nose down. The upper bound tells a
        // steady tilt from a tumble.
        const double pitch = std::stod(rows.back()[7]);
        EXPECT_GT(pitch, 8.0) << "layout " << c.mode << ": the pitch key should lower the nose";
        EXPECT_LT(pitch, 45.0) << "layout " << c.mode;
    }
}

TEST_F(Runner, PrefsCommandsRoundTripAndRefuseBadValues) {
    EXPECT_EQ(Quadrift("prefs " + Profile() + " set Pilot text Ana").code, 0);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " set SliderMass float 0.75").code, 0);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " set Control int 3").code, 0);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " get SliderMass").out, "0.75\n");
    // The list comes out sorted by name, not in the order the values were set, with tabs between
    // name, type and value.
    EXPECT_EQ(Quadrift("prefs " + Profile() + " list").out,
              "Control\tint\t3\nPilot\ttext\tAna\nSliderMass\tfloat\t0.75\n");
    // Asking for a name that is not there gives 1; a value that does not fit its type, an unknown
    // type or an unknown command gives 2.
    EXPECT_EQ(Quadrift("prefs " + Profile() + " get Missing").code, 1);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " set Control int 3.5").code, 2);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " set Control number 3").code, 2);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " frobnicate").code, 2);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " clear").code, 0);
    EXPECT_EQ(Quadrift("prefs " + Profile() + " list").out, "");
}

TEST_F(Runner, BadOptionsAndFilesGiveOneLineAndExitCodeTwo) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::string badRow = Write("bad.csv", "t,pitch,roll,throttle,yaw\n0,0,0,0,0\n1,0,2,0,0\n");
    const std::string badHeader = Write("header.csv", "time,pitch\n");
    const std::string backwards = Write("back.csv", "t,pitch,roll,throttle,yaw\n2,0,0,0,0\n1,0,0,0,0\n");
    const std::string badKey = Write("key.csv", "t,keys\n0,w\n1,w+warp\n");
    // Messages are matched as fragments, which leaves the folder before a file's name free to
    // vary. Menu and _Drone_VR are scenes of the game but are refused as maps.
    const Case cases[] = {
        {"--headless --fps 0", "--fps"},
        {"--headless --bogus", "--bogus"},
        {"--headless --map Nowhere", "Field"},
        {"--headless --map Menu", "no map named \"Menu\""},
        {"--headless --map _Drone_VR", "no map named \"_Drone_VR\""},
        {"--headless --input " + badRow, "bad.csv:3: stick deflections run from -1 to 1"},
        {"--headless --input " + badHeader, "header.csv:1: expected the header t,pitch,roll,throttle,yaw"},
        {"--headless --input " + backwards, "back.csv:3: t must be greater"},
        {"--headless --input " + badKey, "key.csv:3: \"warp\" is not the name of a key"},
        {"--headless --input " + (dir / "absent.csv").string(), "absent.csv: cannot be read"},
    };
    for (const Case& c : cases) {
        const RunResult run = Quadrift(c.arguments + " " + Profile());
        EXPECT_EQ(run.code, 2) << c.arguments << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << "\n" << run.out;
        // Exactly one line break means the error came alone, with no usage text or second message.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

// Without a display the game says so instead of running unseen, and names only ways that work
// for what was asked: the headless runner flies but draws nothing, so it takes no --screenshot.
TEST_F(Runner, WithoutADisplayTheWindowSaysSoInsteadOfRunningUnseen) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"",
         "quadrift: cannot open a window: no display (set DISPLAY, run it under a virtual X server with "
         "xvfb-run (package xvfb), or fly without a window with --headless)\n"},
        {"--screenshot " + (dir / "shot.png").string() + " --seconds 1",
         "quadrift: cannot open a window: no display (a screenshot needs a window: set DISPLAY, or run it under "
         "a virtual X server with xvfb-run (package xvfb))\n"},
    };
    for (const Case& c : cases) {
        // The variables are removed for the child process, so the test gives the same result on a
        // desktop that has a display.
        const RunResult run =
            Quadrift(c.arguments + " " + Profile(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(run.code, 1) << c.arguments;
        EXPECT_EQ(run.out, c.message) << c.arguments;
    }
    // Asking for both is refused as a bad command line, hence 2, whereas the missing display above
    // is a failure to start, hence 1.
    const RunResult both = Quadrift("--headless --screenshot " + (dir / "shot.png").string() + " " + Profile());
    EXPECT_EQ(both.code, 2) << both.out;
}

// The README's synopsis is the command line's contract: it names every option and subcommand
// that --help lists, and none that --help does not.
TEST(CommandLine, HelpAndTheReadmeSynopsisListTheSameOptions) {
    const RunResult help = Quadrift("--help");
    ASSERT_EQ(help.code, 0) << help.out;
    std::set<std::string> helped;
    // An option's line starts with exactly two spaces, then perhaps a short form and a comma, and
    // the long name is captured: "  -x,--example" would give --example. More deeply indented lines
    // do not match.
    const std::regex option(R"(^  (?:-[a-z],)?(--[a-z][a-z-]*))");
    const std::regex subcommand(R"(^  ([a-z]+) )");
    std::istringstream lines(help.out);
    bool inSubcommands = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Subcommands:", 0) == 0) inSubcommands = true;
        std::smatch m;
        // Lines after the Subcommands heading are read with the other pattern. Since --help is
        // left out here, a synopsis that named it would fail the last check.
        if (std::regex_search(line, m, inSubcommands ? subcommand : option) && m[1] != "--help") helped.insert(m[1]);
    }

    std::ifstream file(std::string(QD_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file) << "README.md";
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string heading = "## Options\n\n```\n";
    const std::size_t begin = readme.find(heading);
    ASSERT_NE(begin, std::string::npos) << "no synopsis under the README's Options";
    // The search starts past the heading text, which itself contains the opening fence, so this
    // finds the closing one.
    const std::size_t end = readme.find("```", begin + heading.size());
    ASSERT_NE(end, std::string::npos);
    const std::string synopsis = readme.substr(begin + heading.size(), end - begin - heading.size());
    std::set<std::string> documented;
    const std::regex word(R"(--[a-z][a-z-]*|^build/quadrift ([a-z]+))", std::regex::multiline);
    for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), word); it != std::sregex_iterator(); ++it) {
        // Group 1 takes part only when a line starts with the program and a subcommand, and then
        // gives the bare word; otherwise the whole match is the option. A line "build/quadrift
        // prefs --profile" gives prefs and --profile.
        documented.insert((*it)[1].matched ? (*it)[1].str() : (*it)[0].str());
    }

    // A change in the help's layout that stopped the patterns matching shows up here first, with
    // the help text printed.
    EXPECT_GT(helped.size(), 20u) << help.out;
    for (const std::string& name : helped) EXPECT_TRUE(documented.count(name)) << name << " is missing from the README";
    for (const std::string& name : documented) EXPECT_TRUE(helped.count(name)) << name << " is not in --help";
}

TEST_F(Runner, ListMapsAndRunFieldByDefault) {
    const RunResult maps = Quadrift("--list-maps " + Profile());
    ASSERT_EQ(maps.code, 0);
    EXPECT_NE(maps.out.find("Field\n"), std::string::npos);
    EXPECT_EQ(Quadrift("--headless --seconds 1 --fps 30 " + Profile()).code, 0);
}

TEST(InputScript, RowsHoldFromTheirTimeOn) {
    // The blank line between the rows is skipped. Before the first row's time there is no row to
    // hold, so At gives null and a caller has to check for it; after the last row, that row holds
    // on, as at t = 10.
    const auto script = qd::InputScript::Parse("t,pitch,roll,throttle,yaw\n1,0.5,0,0,0\n\n3,0,0,-1,0.25\n", "s.csv");
    EXPECT_EQ(script.At(0.5), nullptr);
    ASSERT_NE(script.At(1.0), nullptr);
    EXPECT_FLOAT_EQ(script.At(2.9)->sticks.x, 0.5f);
    EXPECT_FLOAT_EQ(script.At(10)->sticks.w, 0.25f);
    // The refused scripts are a row with four fields instead of five, a field that is not a
    // number, and an empty text, which lacks even the header.
    EXPECT_THROW(qd::InputScript::Parse("t,pitch,roll,throttle,yaw\n1,0,0,0\n", "s.csv"), qd::ContentError);
    EXPECT_THROW(qd::InputScript::Parse("t,pitch,roll,throttle,yaw\n1,0,0,0,x\n", "s.csv"), qd::ContentError);
    EXPECT_THROW(qd::InputScript::Parse("", "s.csv"), qd::ContentError);
}

TEST(InputScript, TheKeysFormHoldsTheNamedKeysAndNoOthers) {
    // Names are trimmed and lowered in case, and + separates them, yet "keypad +" is itself a key:
    // "keypad ++a" has to come out as that key and a.
    const auto script = qd::InputScript::Parse("t,keys\n0,W\n1.5,w + Up+left shift\n2,\n3,keypad ++a\n", "k.csv");
    EXPECT_EQ(script.GetForm(), qd::InputScript::Form::Keys);
    ASSERT_EQ(script.Rows().size(), 4u);
    EXPECT_EQ(script.At(0.5)->keys, std::vector<std::string>{"w"});
    EXPECT_EQ(script.At(1.7)->keys, (std::vector<std::string>{"w", "up", "left shift"}));
    // A row with nothing after the comma is valid and lets every key go, while a row without the
    // comma is an error, as the "1" below shows.
    EXPECT_TRUE(script.At(2.5)->keys.empty());
    EXPECT_EQ(script.At(3)->keys, (std::vector<std::string>{"keypad +", "a"}));
    EXPECT_THROW(qd::InputScript::Parse("t,keys\n1\n", "k.csv"), qd::ContentError);
    EXPECT_THROW(qd::InputScript::Parse("t,keys\n2,w\n1,a\n", "k.csv"), qd::ContentError);
}

TEST(Telemetry, FieldsAreQuotedOnlyWhenCsvNeedsIt) {
    EXPECT_EQ(qd::Telemetry::Field("12.5 m."), "12.5 m.");
    EXPECT_EQ(qd::Telemetry::Field("a,b"), "\"a,b\"");
    // A quote inside a field is doubled and the whole field wrapped, so say "hi" is written as
    // "say ""hi""".
    EXPECT_EQ(qd::Telemetry::Field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(qd::Telemetry::Field(""), "");
}
