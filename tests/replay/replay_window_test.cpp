/*
 * Plays made-up replays in a real window on a virtual display and checks both what the screen
 * texts say and how far captured pictures differ. One fixture opens the window and its runner, and
 * time moves only when a test steps them, so every expected clock reading is a count of steps. A
 * test loads Field once to learn where the launching pad is, builds a flight round it, and then
 * either hands that flight to the shelf before loading Field again or shelves it as a file and
 * picks it from the list. The scene loaded after that holds the player which the cameras, the bar
 * and the race panels follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Texture.h"
#include "platform/window/InputInjector.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "replay/ReplayCamera.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayList.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayShelf.h"
#include "scene/PauseMenu.h"
#include "support/DisplayPolicy.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

namespace qd::testing {
namespace {

namespace fs = std::filesystem;

// The display is a function static, started on the first call and shared by every later one. The
// reason is static too, so a failed start is reported to each caller and not just the first.
VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// Where a run keeps its pictures for a person to look at: the folder QD_SCREENSHOT_DIR names.
void Keep(const Texture& picture, const std::string& name) {
    // Without the variable nothing is written, and the checks run the same.
    if (const char* dir = std::getenv("QD_SCREENSHOT_DIR")) picture.SavePng(fs::path(dir) / name);
}

// How far apart two pictures are over the view above the replay's bar: the mean difference of
// their pixels, 0 to 1.
float Apart(const Texture& a, const Texture& b) {
    // Every third pixel each way is enough for a mean, 157 rows of 227. Both pictures must be at
    // least 980 by 600 for the reads to stay inside them.
    double sum = 0.0;
    int n = 0;
    for (int y = 130; y < 600; y += 3)
        for (int x = 300; x < 980; x += 3) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // The three channels are averaged first, so a pixel that differs by 0.3 in red alone
            // counts 0.1.
            sum += (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3.0;
            ++n;
        }
    return static_cast<float>(sum / n);
}

// Ten seconds of a drone circling three metres over the pad, and another beside it.
Replay Circling(Vector3 pad) {
    Replay r;
    r.map = "Field";
    r.drone = "Racing";
    r.date = "2027-01-02 18:30:00";
    r.drones = {"Kestrel"};
    for (int i = 1; i <= 600; ++i) {
        // 0.6 radians a second: the last frame stands at 6.0, just short of a full turn, so no
        // place is passed twice. On a circle of six metres that is 3.6 metres a second, the speed
        // written in each frame.
        const float a = static_cast<float>(i) / 60.0f * 0.6f;
        const Vector3 at = pad + Vector3{std::sin(a) * 6.0f, 3.0f, std::cos(a) * 6.0f};
        ReplayFrame f;
        f.timeUs = i * 16667;
        f.flags = ReplayFrame::kDrone | ReplayFrame::kMayFly | ReplayFrame::kMotorsOn;
        f.sticks = {0, 40, 60, 0};
        f.speed = 3.6f;
        // 57.3 turns radians into degrees. The place is (sin a, cos a), so the drone moves along
        // (cos a, -sin a), a quarter turn further on, hence the 90: the nose points along the
        // flight.
        f.pose = ReplayPose::Of(at, Quaternion::Euler(10.0f, a * 57.3f + 90.0f, 0.0f));
        r.frames.push_back(f);
        // The other drone is sampled on every fourth frame, 150 times in all. The 0 is its index
        // in the list of drones, not an id.
        if (i % 4 == 0) r.samples.push_back({f.timeUs, 0, ReplayPose::Of(at + Vector3{2.0f, 0.5f, 0.0f}, {})});
    }
    // Times here are in thousandths: 1500 reads 0:01.50 and 41200 reads 0:41.20. Gates count from
    // zero and are shown from one, while laps are shown as stored. The lap is longer than the
    // whole flight, which does no harm, since only its text is checked.
    r.events = {{2000000, ReplayEvent::Kind::Gate, 0, 1500}, {4000000, ReplayEvent::Kind::Lap, 1, 41200}};
    r.lengthUs = r.frames.back().timeUs;
    return r;
}

class ReplayWindow : public GameFixture {
protected:
    void SetUp() override {
        std::string error;
        if (!Display(error)) QD_NO_DISPLAY(error);
        WindowConfig config;
        config.vsync = false;
        window = Window::Open(config, error);
        ASSERT_TRUE(window) << error;
        runner = std::make_unique<WindowRunner>(app, *window);
        ASSERT_TRUE(runner->Initialize(error)) << error;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) runner->Step(kFrame);
    }
    // Taking a picture steps one frame, so the replay's clock moves on with it. The result is null
    // if the capture failed, which callers assert on before using it.
    std::shared_ptr<Texture> Shot(const std::string& name) {
        auto shot = runner->StepAndCapture(kFrame);
        if (shot) Keep(*shot, name);
        return shot;
    }

    // Declared before the runner, which is built on it, so that it is destroyed after the runner.
    std::unique_ptr<Window> window;
    std::unique_ptr<WindowRunner> runner;
};

// Each of the four cameras shows the replay its own way, and the bar tells which one it is.
TEST_F(ReplayWindow, EveryCameraShowsTheFlightItsOwnWay) {
    Start("Field");
    Steps(2);
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    // The shelf must hold the replay before the scene loads, since it is the load that brings up a
    // player for it.
    ReplayShelf::Of(app).playing = std::make_shared<Replay>(Circling(pad));
    app.LoadScene("Field");
    Steps(150);
    auto* player = scene().FindComponent<ReplayPlayer>();
    auto* camera = scene().FindComponent<ReplayCamera>();
    auto* controls = scene().FindComponent<ReplayControls>();
    ASSERT_TRUE(player && camera && controls);
    // 150 steps come to 2.5 seconds: past the gate at 2 seconds and short of the lap at 4, so the
    // bar shows the gate.
    EXPECT_NEAR(player->Seconds(), 2.5, 0.05);
    EXPECT_EQ(TextOf(controls->races), "Gate 1  0:01.50");

    struct View {
        ReplayCamera::Mode mode;
        int target;
        const char* file;
        const char* caption;
    };
    // The order matters: the free camera starts from where the orbit left the view. Target 0 is
    // the recorded pilot's own drone, 1 the first of the others.
    const View views[] = {{ReplayCamera::Mode::OnBoard, 0, "replay-on-board.png", "On board"},
                          {ReplayCamera::Mode::Chase, 0, "replay-chase.png", "Chase"},
                          {ReplayCamera::Mode::Orbit, 1, "replay-orbit-other.png", "Orbit"},
                          {ReplayCamera::Mode::Free, 0, "replay-free.png", "Free camera"}};
    std::vector<std::shared_ptr<Texture>> shots;
    for (const View& v : views) {
        camera->SetMode(v.mode);
        camera->SetTarget(v.target);
        if (v.mode == ReplayCamera::Mode::Free) {
            // Backed away and up from where the orbit left the view.
            Steps(1);
            const Vector3 from = camera->GetTransform().GetPosition();
            // Taken before the keys go down, so the movement is measured against the view as it
            // was at the start.
            const Vector3 back = camera->GetTransform().GetForward() * -1.0f;
            InputInjector keys(*window);
            keys.Key("s", true);
            keys.Key("e", true);
            Steps(40);
            // Released before the picture, or the camera would go on flying through the steps that
            // follow.
            keys.Key("s", false);
            keys.Key("e", false);
            const Vector3 moved = camera->GetTransform().GetPosition() - from;
            EXPECT_GT(Vector3::Dot(moved, back), 5.0f) << "backed away";
            EXPECT_GT(moved.y, 5.0f) << "and up";
        }
        Steps(20);
        auto shot = Shot(v.file);
        ASSERT_TRUE(shot);
        EXPECT_EQ(TextOf(controls->cameraCaption), v.caption);
        shots.push_back(shot);
    }
    EXPECT_EQ(TextOf(controls->droneCaption), "You");
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_GT(Apart(*shots[i], *shots[j]), 0.02f) << views[i].file << " and " << views[j].file;

    // Paused, the flight holds still; at 4x it runs four times as fast.
    controls->TogglePause();
    const double at = player->Seconds();
    Steps(30);
    EXPECT_EQ(player->Seconds(), at);
    EXPECT_EQ(TextOf(controls->pauseCaption), "Play");
    controls->TogglePause();
    player->SetSpeed(4.0f);
    Steps(30);
    // Thirty steps are half a second, which at 4x makes two seconds of flight. That is also past
    // the lap at 4 seconds, so the bar now shows the lap.
    EXPECT_NEAR(player->Seconds(), at + 2.0, 0.05);
    EXPECT_EQ(TextOf(controls->speed), "4x");
    EXPECT_EQ(TextOf(controls->races), "Lap 1  0:41.20");

    // The bar's slider seeks, and the laps shown go back with the clock.
    controls->seek->PlayerSet(0.1f);
    // The slider holds a share of the length and seeks at once, with no step needed. A tenth is
    // about one second, before the gate at 2, so the next step leaves the text empty.
    EXPECT_NEAR(player->Seconds(), 0.1 * player->Length(), 1e-6);
    Steps(1);
    EXPECT_EQ(TextOf(controls->races), "");
    // The speed keeps to its range, and the button goes round it.
    player->SetSpeed(10.0f);
    EXPECT_EQ(player->Speed(), 4.0f);
    player->SetSpeed(0.01f);
    EXPECT_EQ(player->Speed(), 0.25f);
    // The clamp has left the speed at 0.25, so five presses go through the whole round and back to
    // the start.
    std::vector<float> round;
    for (int i = 0; i < 5; ++i) {
        controls->NextSpeed();
        round.push_back(player->Speed());
    }
    EXPECT_EQ(round, (std::vector<float>{0.5f, 1.0f, 2.0f, 4.0f, 0.25f}));
}

}  // namespace
}  // namespace qd::testing

namespace qd::testing {
namespace {

// The flying screen's Replays button lists the folder's flights, the newest first, with a line
// for a file that cannot be read; Keep marks one, Delete takes one away, Watch plays one.
TEST_F(ReplayWindow, TheReplaysScreenListsKeepsDeletesAndPlays) {
    TempFolder dir("quadrift-replays-screen");
    ReplayShelf& shelf = ReplayShelf::Of(app);
    shelf.SetFolder(dir.Path() / "replays");
    Start("Field");
    Steps(2);
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    auto flight = std::make_shared<Replay>(Circling(pad));
    shelf.Shelve(flight, "20270102-183000");
    flight->date = "2027-01-02 18:45:10";
    // Set between the two flights, so the first is shelved unkept and the second kept.
    shelf.keepNext = true;
    shelf.Shelve(flight, "20270102-184510");
    // Its name carries the latest time, so it comes first in the list although it cannot be read.
    std::ofstream(dir.Path() / "replays" / "20270102-190000-Field.qdreplay") << "not a replay";
    // Whole in its first bytes, damaged further on.
    auto damaged = ReplayFile::Encode(*flight);
    damaged[damaged.size() / 2] ^= 0x10;
    {
        // The block closes the stream, so the bytes are on disk before the list reads them. Binary
        // mode keeps them as encoded.
        std::ofstream out(dir.Path() / "replays" / "20270102-170000-Field.qdreplay", std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }

    // Escape's menu lists it before Quit, and opens it as the flying screen's button does.
    auto* pause = scene().FindComponent<PauseMenu>();
    ASSERT_TRUE(pause);
    pause->Open();
    // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
    // round.
    ASSERT_GE(pause->entries.size(), 2u);
    EXPECT_EQ(pause->entries[pause->entries.size() - 2]->GetName(), "Pause Replays Button");
    const auto menu = Shot("pause-menu-replays.png");
    ASSERT_TRUE(menu);
    pause->entries[pause->entries.size() - 2]->GetComponent<Button>()->onClick();
    EXPECT_FALSE(pause->IsOpen());
    ASSERT_TRUE(scene().Find("Replays Button"));
    Steps(2);
    auto* list = scene().FindComponent<ReplayList>();
    ASSERT_TRUE(list && list->GetGameObject().IsActiveInHierarchy());
    ASSERT_EQ(list->Entries().size(), 4u);
    EXPECT_EQ(TextOf(list->rows[0].label), "20270102-190000-Field.qdreplay: not a replay file");
    EXPECT_FALSE(Shown(list->rows[0].watch)) << "nothing to watch in it";
    EXPECT_EQ(TextOf(list->rows[1].label), "2027-01-02 18:45:10   Field   0:10");
    EXPECT_EQ(TextOf(list->rows[1].keepCaption), "Kept");
    EXPECT_EQ(TextOf(list->rows[2].keepCaption), "Keep");
    EXPECT_TRUE(Shown(list->rows[3].watch)) << "its first bytes are whole";
    // There are more rows than files, and a row without an entry is hidden.
    EXPECT_FALSE(Shown(list->rows[4].row));
    // Listing took the file for a good one; only watching reads it whole and finds the flipped
    // bit. The fault then takes the place of the row's label and no scene with a player is loaded.
    list->Watch(3);
    Steps(2);
    EXPECT_FALSE(scene().FindComponent<ReplayPlayer>()) << "not played";
    EXPECT_EQ(TextOf(list->rows[3].label),
              "20270102-170000-Field.qdreplay: the file is damaged (its checksum does not match)");
    const auto shot = Shot("replays-screen.png");
    ASSERT_TRUE(shot);

    list->ToggleKeep(2);
    EXPECT_TRUE(list->Entries()[2].kept);
    // The later rows move up by one, so index 0 below is the flight of 18:45:10.
    list->Delete(0);
    ASSERT_EQ(list->Entries().size(), 3u);
    EXPECT_FALSE(fs::exists(dir.Path() / "replays" / "20270102-190000-Field.qdreplay"));

    list->Watch(0);
    Steps(3);
    auto* player = scene().FindComponent<ReplayPlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->replay->date, "2027-01-02 18:45:10");
}

}  // namespace
}  // namespace qd::testing

namespace qd::testing {
namespace {

// A race of three watched again: its order line on the race's board while it ran, then its
// results panel over the flight, without the button that would join another race.
TEST_F(ReplayWindow, ARaceShowsItsOrderLineAndThenItsResults) {
    Start("Field");
    Steps(2);
    const Vector3 pad = game().DroneLaunchingPads[0]->GetTransform().GetPosition();
    auto race = std::make_shared<Replay>(Circling(pad));
    race->pilots = {"Kestrel", "Merlin", "Swift"};
    using K = ReplayEvent::Kind;
    // Race times are in hundredths, unlike those of gates and laps: a gap of 42 reads +0.42 and
    // 4112 reads 0:41.12. Results name pilots by index, in the order they are to be listed, and -1
    // stands for one who did not finish.
    race->events = {
        {1000000, K::RaceStart, 3, 3},      {1000000, K::RaceOrder, 3, 3},     {1000000, K::RaceLap, 1, 0},
        {1000000, K::RaceGap, -1, 0},       {3000000, K::RaceOrder, 2, 3},     {3000000, K::RaceGap, 42, 0},
        {4000000, K::RaceLap, 3, 0},        {6000000, K::RaceOver, 3, 0},      {6000000, K::RaceResult, 1, 4112},
        {6000000, K::RaceBestLap, 1, 1290}, {6000000, K::RaceResult, 0, 4154}, {6000000, K::RaceBestLap, 0, 1301},
        {6000000, K::RaceResult, 2, -1},    {6000000, K::RaceBestLap, 2, 1733}};
    ReplayShelf::Of(app).playing = race;
    app.LoadScene("Field");
    // 4.5 seconds: after the last lap began at 4 and before the race is over at 6, so the line
    // shows second place, lap 3 and the gap.
    Steps(270);
    auto* player = scene().FindComponent<ReplayPlayer>();
    ASSERT_TRUE(player);
    const GameObject* board = scene().Find("RaceBoard");
    // Found while still hidden, and held on to: no scene is loaded between here and the end, so
    // the pointer stays good.
    const GameObject* results = scene().Find("RaceResults");
    ASSERT_TRUE(board && results);
    EXPECT_TRUE(board->IsActiveInHierarchy());
    EXPECT_FALSE(results->IsActiveInHierarchy());
    EXPECT_EQ(scene().Find("RaceOrder")->GetComponent<Text>()->GetText(), "2/3   Lap 3/3   +0.42");
    const auto racing = Shot("replay-race-order.png");
    ASSERT_TRUE(racing);

    // With the picture's own frame this comes to about 7 seconds, past the end of the race but
    // within the flight.
    Steps(150);
    EXPECT_FALSE(board->IsActiveInHierarchy());
    ASSERT_TRUE(results->IsActiveInHierarchy());
    EXPECT_FALSE(scene().Find("RaceResults PlayAgain")->IsActiveInHierarchy());
    EXPECT_EQ(scene().Find("RaceResults Text")->GetComponent<Text>()->GetText(),
              "1. Merlin   0:41.12   best lap 0:12.90\n"
              "2. Kestrel   0:41.54   best lap 0:13.01\n"
              "3. Swift   did not finish   best lap 0:17.33");
    const auto over = Shot("replay-race-results.png");
    ASSERT_TRUE(over);
    EXPECT_GT(Apart(*racing, *over), 0.05f) << "the panel stands over the flight";
}

}  // namespace
}  // namespace qd::testing
