/*
 * Plays a four-player race with one player drawn in a real window, and checks the race display by
 * its text and by the share of light, dark or gold pixels in captured pictures. Time moves through
 * net's frame calls; the window runner steps the held first player from net.alsoEachFrame and
 * takes the pictures when asked. Hooks set by FlyGates put the drones into their gates at fixed
 * paces, so the finishing order is known beforehand. Players join one after another, and the hooks
 * are added during the countdown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleNet.h"
#include "battle/race/RaceFlow.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "support/DisplayPolicy.h"
#include "support/VirtualDisplay.h"

namespace qd::testing {
namespace {

namespace fs = std::filesystem;

// The display is started on the first call and shared by later ones until the process ends. The
// reason is static too, so a failed start reports the same error on later calls instead of trying
// again.
VirtualDisplay* Display(std::string& error) {
    static std::string reason;
    static std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(1280, 720, reason);
    error = reason;
    return display.get();
}

// Where a run keeps its pictures for a person to look at: the folder QD_SCREENSHOT_DIR names.
void Keep(const Texture& picture, const std::string& name) {
    if (const char* dir = std::getenv("QD_SCREENSHOT_DIR")) picture.SavePng(fs::path(dir) / name);
}

// The weights add up to 1, so black gives 0 and white 1. Pure green gives 0.7152, which is neither
// Light nor Dark.
float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
bool Light(Color c) { return Luma(c) > 0.75f; }
bool Dark(Color c) { return Luma(c) < 0.2f; }
// The ceiling on blue keeps white lettering out, which would pass the red and green tests.
bool Gold(Color c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.45f; }

// The part of the area's pixels that pass the test, from 0 to 1. Pixels outside the picture count
// neither as hits nor in the total, and an area wholly outside gives 0 rather than a division by
// zero.
template <class Test>
float Share(const Texture& picture, Rect area, Test test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
            ++all;
            hits += test(picture.GetPixel(x, y)) ? 1 : 0;
        }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

// The player's scene must already hold a Canvas with a RaceFlow on it, as neither lookup is
// checked.
RaceFlow& RaceOf(PlayerApp& p) { return *p.scene().Find("Canvas")->GetComponent<RaceFlow>(); }

// Puts the player's drone into the lit gate once every `pace` seconds.
void FlyGates(PlayerApp& p, double pace) {
    App& app = *p.app;
    // Shared between copies of the hook and writable from its const call. The -1 means that no
    // gate has been timed yet.
    auto last = std::make_shared<double>(-1.0);
    app.AddHook(FramePhase::Update, [&app, pace, last](Scene* scene) {
        Game* game = GameIn(scene);
        RaceFlow* flow = scene ? scene->FindComponent<RaceFlow>() : nullptr;
        const RaceRoom* race = flow ? flow->Race() : nullptr;
        if (!game || !race || !race->Racing() || !game->permissionToFly) return;
        GameObject* drone = game->Drone.Get();
        auto* dc = drone ? drone->GetComponent<DroneController>() : nullptr;
        Rigidbody* body = dc ? dc->ourDrone.Get() : nullptr;
        RaceCourse* course = game->courses ? game->courses->ActiveCourse() : nullptr;
        const RaceGate* gate = course ? course->NextRaceGate() : nullptr;
        if (!body || !gate) return;
        // Done on every racing frame, before the pace is looked at, so the drone neither steers
        // nor drifts between gates.
        dc->SetEnabled(false);
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        const double now = app.GetRooms().ServiceTime();
        // The first gate is due one pace after the start: at 0.8, no sooner than 0.8 s into the
        // race. Later ones count from the frame the last move was made in.
        if (*last < 0) *last = race->StartTime();
        if (now - *last < pace) return;
        *last = now;
        body->SetPosition(gate->GetGameObject().GetTransform().GetPosition());
    });
}

// A race of four on Field: the player at place 0 in a real window on the tests' private X
// server, the three others headless.
TEST(RaceWindow, TheOrderDisplayWhileRacingAndTheResultsAfter) {
    std::string error;
    if (!Display(error)) QD_NO_DISPLAY(error);
    BattleNet net;
    PlayerApp& me = net.Add();
    net.held[0] = true;  // it runs in the window
    for (int i = 0; i < 3; ++i) net.Add();
    WindowConfig config;
    config.vsync = false;
    auto window = Window::Open(config, error);
    ASSERT_TRUE(window) << error;
    WindowRunner runner(*me.app, *window);
    ASSERT_TRUE(runner.Initialize(error)) << error;
    bool capture = false;
    std::shared_ptr<Texture> shot;
    // Runs with the frames net steps, so the window's player keeps time with the three headless
    // ones.
    net.alsoEachFrame = [&] {
        if (capture) {
            shot = runner.StepAndCapture(BattleNet::kFrame);
        } else {
            runner.Step(BattleNet::kFrame);
        }
    };
    // Taking a picture moves the whole race on by one frame. The result is null if the capture
    // gave none, so callers assert on it.
    const auto Shot = [&](const std::string& name) {
        capture = true;
        net.Frames(1);
        capture = false;
        if (shot) Keep(*shot, name);
        return shot;
    };

    net.Frames(2);
    const char* names[] = {"Osprey", "Kestrel", "Merlin", "Harrier"};
    for (std::size_t i = 0; i < 4; ++i) {
        PlayerApp& p = net.players[i];
        p.courses().SelectTrack(0);
        net.Frames(1);
        if (i == 0) {
            // The race's button beside the open course's cancel button.
            const auto course = Shot("race_online_button.png");
            ASSERT_TRUE(course);
            EXPECT_TRUE(RaceOf(p).RaceOnlineButton->IsActiveInHierarchy());
            // The area is 180 by 34, or 6120 pixels, so at least 123 light ones are needed when it
            // lies wholly inside the picture.
            EXPECT_GT(Share(*course, {840, 470, 180, 34}, Light), 0.02f) << "its caption";
        }
        RaceOf(p).RaceOnline();
        ASSERT_TRUE(net.FramesUntil([&] { return p.joining().NickNameScreen->IsActiveInHierarchy(); }));
        p.joining().NickName->SetTextWithoutNotify(names[i]);
        p.joining().Connect();
        ASSERT_TRUE(net.FramesUntil([&] { return RaceOf(p).Race() != nullptr; }));
    }
    // The countdown on the pads, the rivals beside with their names over them.
    ASSERT_TRUE(net.FramesUntil([&] { return RaceOf(me).Race()->Begun(); }, 5));
    net.Seconds(1.0);
    const auto countdown = Shot("race_countdown.png");
    ASSERT_TRUE(countdown);
    EXPECT_FALSE(me.game().permissionToFly);
    // About a second into the countdown, either digit may be showing.
    EXPECT_TRUE(RaceOf(me).RaceOrder->GetText() == "2" || RaceOf(me).RaceOrder->GetText() == "3")
        << RaceOf(me).RaceOrder->GetText();
    // Place 0 flies second to Kestrel's 0.8. Its fourth gate comes at about 3.6 s, after Kestrel's
    // at 3.2 and before Harrier's at 4.0, hence the 2/4 below.
    const std::vector<double> pace = {0.9, 0.8, 1.1, 1.0};
    for (std::size_t i = 0; i < 4; ++i) FlyGates(net.players[i], pace[i]);
    ASSERT_TRUE(net.FramesUntil([&] { return RaceOf(me).Race()->GatesPassed() >= 4; }, 20));

    const auto racing = Shot("race_order.png");
    ASSERT_TRUE(racing);
    const std::string line = RaceOf(me).OrderLine();
    EXPECT_EQ(line.substr(0, 4), "2/4 ") << line;
    EXPECT_NE(line.find("Lap 1/3"), std::string::npos) << line;
    // The order display under the lap clock: dark, with light letters on it.
    EXPECT_GT(Share(*racing, {420, 558, 440, 40}, Dark), 0.5f);
    EXPECT_GT(Share(*racing, {420, 558, 440, 40}, Light), 0.04f);

    ASSERT_TRUE(net.FramesUntil([&] { return RaceOf(me).Race()->Over(); }, 120));
    // Lets the scene update again after the race is over, before the results are pictured.
    net.Frames(2);
    const auto results = Shot("race_results.png");
    ASSERT_TRUE(results);
    const std::string text = RaceOf(me).RaceResultsText->GetText();
    // Ten characters cover the place and the winner's name, leaving out whatever follows on the
    // line.
    EXPECT_EQ(text.substr(0, 10), "1. Kestrel") << text;
    // The panel with its gold title and the four lines.
    EXPECT_GT(Share(*results, {340, 420, 460, 100}, Light), 0.02f);
    EXPECT_GT(Share(*results, {440, 520, 400, 40}, Gold), 0.03f);
}

}  // namespace
}  // namespace qd::testing
