/*
 * Runs the game with a command line through Quadrift and judges it by its exit code, its printed
 * output and the PNG it leaves behind. The fixture gives each test an empty directory that holds
 * both the pictures and the profile, so no setting stored by an earlier run reaches the next.
 * Pictures are read back with Texture::LoadPng and measured by the share or mean of colours inside
 * a rect, except where two runs are compared pixel by pixel.
 */
#include <gtest/gtest.h>

#include "support/RunQuadrift.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "WindowFixture.h"

using namespace qd;
using namespace qd::testing_window;
namespace fs = std::filesystem;

using qd::testing::Quadrift;
using qd::testing::RunResult;

namespace {

class Screenshot : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The process id keeps test programs running side by side out of each other's directory; a
        // leftover directory under a reused id is cleared before use.
        dir = fs::temp_directory_path() / ("quadrift-shot-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Profile() const { return "--profile " + (dir / "profile").string(); }
    fs::path dir;
};

// Blue must lead red clearly: (0.5, 0.7, 0.9) is sky, while white fails because its blue is not
// 0.1 above its red. GroundLike lets neutral grey through, as 0.5 is below 0.5 + 0.05.
bool SkyLike(Color c) { return c.b > 0.55f && c.b > c.r + 0.1f && c.b >= c.g; }
bool GroundLike(Color c) { return !SkyLike(c) && c.b < c.g + 0.05f; }

}  // namespace

TEST_F(Screenshot, TheFirstScreenShowsSkyGroundSticksAndInstruments) {
    const fs::path file = dir / "field.png";
    const RunResult run = Quadrift("--map Field --screenshot " + file.string() + " --seconds 2 " + Profile());
    ASSERT_EQ(run.code, 0) << run.out;
    std::string error;
    const auto shot = Texture::LoadPng(file, &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->Width(), 1280);
    ASSERT_EQ(shot->Height(), 720);

    // Rects in pixels from the bottom left; the canvas scale is 1 at this size.
    // Sky above the first-run prompt, between the instruments and the buttons.
    EXPECT_GT(Share(*shot, {420, 560, 440, 120}, SkyLike), 0.9f);
    // Ground between the sticks, below the prompt.
    EXPECT_GT(Share(*shot, {420, 20, 440, 120}, GroundLike), 0.8f);

    // Each stick: a faint square touch area with a brighter knob in it (below the prompt).
    for (const float cx : {200.0f, 1080.0f}) {
        // Both strips lie on the outer side of the stick in the same rows: for the left one, x 5
        // to 45 is bare ground and 55 to 85 is touch area.
        const float outside = Luma(Mean(*shot, {cx < 640 ? 5.0f : 1235.0f, 45, 40, 200}));
        const float area = Luma(Mean(*shot, {cx < 640 ? cx - 145 : cx + 115, 45, 30, 200}));
        EXPECT_GT(area, outside + 0.015f) << cx;
        const float knobShare = Share(*shot, {cx - 150, 40, 300, 210}, [&](Color c) { return Luma(c) > area + 0.08f; });
        // Half of a 90 by 90 knob is 4050 of the rect's 63000 pixels, a share of about 0.064.
        EXPECT_GT(knobShare, 0.5f * 90 * 90 / (300 * 210)) << cx;
    }

    // The instruments top left: light writing on a dark panel.
    const Rect instruments{20, 590, 260, 110};
    EXPECT_GT(Share(*shot, instruments, [](Color c) { return Luma(c) < 0.25f; }), 0.6f);
    EXPECT_GT(Share(*shot, instruments, [](Color c) { return Luma(c) > 0.75f; }), 0.02f);
    // And the buttons down the right carry captions.
    EXPECT_GT(Share(*shot, {1040, 644, 220, 56}, [](Color c) { return Luma(c) > 0.7f; }), 0.01f);
}

TEST_F(Screenshot, BadWindowOptionsAreRefusedInOneLine) {
    for (const char* options :
         {"--window 0x5", "--window 1280", "--window 99999x720", "--window axb", "--headless --window 800x600",
          "--headless --screenshot x.png", "--quality ultra", "--headless --quality high", "--bots 2 --quality low"}) {
        const RunResult run = Quadrift(std::string(options) + " " + Profile());
        EXPECT_EQ(run.code, 2) << options;
        // Counting newlines catches both a message with no line end and one that runs on into
        // further lines.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << options << ": " << run.out;
    }
}

TEST_F(Screenshot, AScreenshotRunPrintsNothingAndTheSameOptionsGiveTheSamePicture) {
    const fs::path a = dir / "a.png";
    const fs::path b = dir / "b.png";
    const RunResult first =
        Quadrift("--map Field --window 640x360 --screenshot " + a.string() + " --seconds 1 " + Profile());
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(first.out, "");
    // The second run must start without a profile just as the first did, or something stored by
    // the first could change the picture. Only the profile goes; a.png is still needed below.
    fs::remove_all(dir / "profile");
    const RunResult second =
        Quadrift("--map Field --window 640x360 --screenshot " + b.string() + " --seconds 1 " + Profile());
    ASSERT_EQ(second.code, 0) << second.out;
    const auto pa = Texture::LoadPng(a);
    const auto pb = Texture::LoadPng(b);
    ASSERT_TRUE(pa && pb);
    ASSERT_EQ(pa->Width(), 640);
    EXPECT_EQ(pa->GetPixels(), pb->GetPixels());
}
