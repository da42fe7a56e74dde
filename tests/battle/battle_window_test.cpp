#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleNet.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/combat/Shooting.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/ui/WorldRect.h"
#include "platform/window/Window.h"
#include "platform/window/WindowRunner.h"
#include "scene/PauseMenu.h"
#include "support/DisplayPolicy.h"
#include "support/VirtualDisplay.h"

namespace qd::testing {
namespace {

namespace fs = std::filesystem;

// Started by the first test that needs it and kept for the test program's life.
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

float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
bool Light(Color c) { return Luma(c) > 0.75f; }
bool Dark(Color c) { return Luma(c) < 0.2f; }
bool Red(Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; }
bool Blue(Color c) { return c.b > 0.7f && c.r < 0.45f; }
bool Green(Color c) { return c.g > 0.7f && c.r < 0.5f && c.b < 0.55f; }
bool Warning(Color c) { return c.r > 0.85f && c.g > 0.2f && c.g < 0.55f && c.b < 0.35f; }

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

// A battle of four on the loopback world: the player at place 0 in a real window on the tests'
// private X server, the three others headless.
class BattleWindow : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        std::string error;
        if (!Display(error)) QD_NO_DISPLAY(error);
        PlayerApp& me = net.Add();
        net.held[0] = true;  // it runs in the window
        for (int i = 0; i < 3; ++i) net.Add();
        WindowConfig config;
        config.vsync = false;
        window = Window::Open(config, error);
        ASSERT_TRUE(window) << error;
        runner = std::make_unique<WindowRunner>(*me.app, *window);
        ASSERT_TRUE(runner->Initialize(error)) << error;
        net.alsoEachFrame = [this] {
            if (capture_) {
                shot_ = runner->StepAndCapture(kFrame);
            } else {
                runner->Step(kFrame);
            }
        };
    }

    PlayerApp& me() { return net.players[0]; }
    std::shared_ptr<Texture> Shot(const std::string& name) {
        capture_ = true;
        net.Frames(1);
        capture_ = false;
        if (shot_) Keep(*shot_, name);
        return shot_;
    }
    // Screen pixels (bottom-left origin) where the shown camera sees a point.
    Vector2 OnScreen(Vector3 world) {
        const Camera* camera = Camera::Main(me().scene());
        const Transform& t = camera->GetTransform();
        const Vector3 c = Quaternion::Inverse(t.GetRotation()) * (world - t.GetPosition());
        const float focal = 360.0f / std::tan(camera->fieldOfView * 3.14159265f / 360.0f);
        return {640.0f + c.x / c.z * focal, 360.0f + c.y / c.z * focal};
    }
    static void HoldFire(PlayerApp& p) {
        if (auto* own = OnlineDrone(p.game())) own->shooting->SetEnabled(false);
    }

    BattleNet net;
    std::unique_ptr<Window> window;
    std::unique_ptr<WindowRunner> runner;

private:
    bool capture_ = false;
    std::shared_ptr<Texture> shot_;
};

TEST_F(BattleWindow, TheCountdownTheOtherPilotsTheSpectatorsViewAndTheResult) {
    // Into one room, every player by the joining screens.
    net.Frames(2);
    const char* names[] = {"Osprey", "Kestrel", "Merlin", "Harrier"};
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(JoinBattle(net, net.players[i], names[i]));
    ASSERT_TRUE(net.FramesUntil([&] { return me().log->Contains("StartTheBattle"); }, 5));
    net.Seconds(0.5);

    const auto countdown = Shot("countdown.png");
    ASSERT_TRUE(countdown);
    EXPECT_GT(Share(*countdown, {0, 290, 1280, 140}, Dark), 0.6f) << "the band across the middle";
    EXPECT_GT(Share(*countdown, {440, 300, 400, 120}, Light), 0.04f) << "Ready... in large letters";
    EXPECT_GT(Share(*countdown, {440, 535, 400, 50}, Blue), 0.05f) << "the battle's kind above it";
    EXPECT_GT(Share(*countdown, {240, 480, 800, 45}, Light), 0.02f) << "and its rule";

    ASSERT_TRUE(net.FramesUntil([&] { return Fighting(me()); }, 5));
    // The player hovers over its pad; the other team's pilot hovers six metres in front of it,
    // its team-mate and the fourth abeam. Nobody fires while the pictures are taken.
    Fly(me(), Pilot::Hover);
    Fly(net.players[1], Pilot::Hover, {-2.0f, 0.3f, 6.0f});
    Fly(net.players[2], Pilot::Hover);
    Fly(net.players[3], Pilot::Hover);
    for (auto& p : net.players) HoldFire(p);
    net.Seconds(3);

    const auto fight = Shot("fight.png");
    ASSERT_TRUE(fight);
    GameObject* enemy = nullptr;
    for (Transform* child : me().scene().Find("Ghost drones")->GetTransform().Children())
        if (child->GetGameObject().GetComponent<NetworkView>()->OwnerActor() == 2) enemy = &child->GetGameObject();
    ASSERT_TRUE(enemy);
    FloatingPlayerUI& display = *enemy->GetComponent<DroneNetwork>()->floatingPlayerUI;
    const Vector2 bar = OnScreen(display.HealthBar->GetComponent<WorldRect>()->WorldPoint(0.5f, 0.5f));
    const Vector2 name = OnScreen(display.Nickname->GetGameObject().GetComponent<WorldRect>()->WorldPoint(0.5f, 0.5f));
    const Vector2 drone = OnScreen(enemy->GetTransform().GetPosition());
    EXPECT_GT(Share(*fight, {bar.x - 30, bar.y - 5, 60, 10}, Red), 0.5f) << "a full red health bar over the enemy";
    EXPECT_GT(Share(*fight, {name.x - 70, name.y - 15, 140, 30}, Red), 0.05f) << "its pilot's name, in red";
    EXPECT_GT(name.y, bar.y);
    EXPECT_GT(bar.y, drone.y);
    EXPECT_GT(Share(*fight, {drone.x - 30, drone.y - 20, 60, 40}, Red), 0.02f) << "the red outline round it";
    // The battle display: both team rows with two icons each, and the own health bar, full.
    EXPECT_GT(Share(*fight, {420, 575, 200, 34}, Blue), 0.05f);
    EXPECT_GT(Share(*fight, {660, 575, 200, 34}, Red), 0.05f);
    EXPECT_GT(Share(*fight, {562, 165, 266, 12}, Green), 0.9f);

    // The debug view: the gun's guide lines over the same scene, the enemy's offset from the
    // mount ray in green among them. (The fire control is held, so its target test is run here.)
    DebugLines& guides = me().app->GetDebugLines();
    guides.SetEnabled(true);
    OnlineDrone(me().game())->shooting->FocusedDroneTest();
    DebugLines::Segment offset{};
    for (const DebugLines::Segment& segment : guides.Segments())
        if (segment.color == Color::Green() && segment.from == enemy->GetTransform().GetPosition()) offset = segment;
    ASSERT_EQ(offset.color, Color::Green()) << "a guide from the enemy in front";
    const auto debug = Shot("fight_debug_view.png");
    ASSERT_TRUE(debug);
    const Vector2 middle = OnScreen((offset.from + offset.to) * 0.5f);
    EXPECT_GT(Share(*debug, {middle.x - 6, middle.y - 6, 12, 12}, Green), 0.0f) << "the green guide to the enemy";
    EXPECT_EQ(Share(*fight, {middle.x - 6, middle.y - 6, 12, 12}, Green), 0.0f) << "not drawn without the debug view";
    guides.SetEnabled(false);

    // Shot down, the player watches through a living drone's camera.
    OnlineDrone(me().game())->health = 0.0f;
    ASSERT_TRUE(net.FramesUntil([&] { return me().flow().FollowScreen->IsActiveInHierarchy(); }, 2));
    net.Seconds(1);
    const auto spectating = Shot("spectating.png");
    ASSERT_TRUE(spectating);
    EXPECT_GT(Share(*spectating, {330, 500, 620, 46}, Warning), 0.02f) << "You were shot down";
    EXPECT_GT(Share(*spectating, {330, 430, 620, 40}, Light), 0.01f) << "the followed pilot's name";
    EXPECT_GT(Share(*spectating, {410, 60, 220, 64}, Light), 0.01f) << "Previous";
    EXPECT_GT(Share(*spectating, {650, 60, 220, 64}, Light), 0.01f) << "Next";
    EXPECT_LT(Share(*spectating, {562, 165, 266, 12}, Green), 0.05f) << "the flying screen's controls are gone";
    EXPECT_GT(Share(*spectating, {0, 600, 1280, 120}, [](Color c) { return c.b > c.r; }), 0.5f) << "a view of the sky";
    const Rect clock = me().scene().Find("Spectator Clock")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_GT(clock.y, 600.0f) << "the battle clock, at the top as in flight";
    EXPECT_GT(Share(*spectating, clock, Light), 0.02f) << "the battle clock runs on";

    // The team-mate falls too: the battle is lost.
    OnlineDrone(net.players[2].game())->health = 0.0f;
    ASSERT_TRUE(net.FramesUntil([&] { return Results(me()) > 0; }, 3));
    net.Seconds(0.6);
    const auto result = Shot("result.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(ResultOf(me()), Outcome::Lost);
    EXPECT_GT(Share(*result, {560, 405, 160, 160}, [](Color c) { return c.r > 0.4f && c.g < 0.15f && c.b < 0.15f; }),
              0.3f)
        << "the red badge of a lost battle";
    EXPECT_GT(Share(*result, {560, 405, 160, 160}, Light), 0.1f) << "its white cross";
    EXPECT_GT(Share(*result, {400, 320, 480, 55},
                    [](Color c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.5f && c.b < 0.45f; }),
              0.05f)
        << "the word, in red";
    EXPECT_GT(Share(*result, {460, 240, 360, 40}, Light), 0.03f) << "Closing in";
    EXPECT_GT(Share(*result, {520, 180, 240, 40}, Light), 0.03f) << "Play again";
}

// A neighbour two metres in front: its display is as large as the rule makes it, and it stays
// in the world, under the instruments and the battle display.
TEST_F(BattleWindow, ADisplayRightInFrontStaysUnderTheInstruments) {
    net.Frames(2);
    const char* names[] = {"Osprey", "Kestrel", "Merlin", "Harrier"};
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(JoinBattle(net, net.players[i], names[i]));
    ASSERT_TRUE(net.FramesUntil([&] { return Fighting(me()); }, 10));
    Fly(me(), Pilot::Hover);
    for (auto& p : net.players) HoldFire(p);
    net.Seconds(2);
    GameObject* enemy = nullptr;
    for (Transform* child : me().scene().Find("Ghost drones")->GetTransform().Children())
        if (child->GetGameObject().GetComponent<NetworkView>()->OwnerActor() == 2) enemy = &child->GetGameObject();
    ASSERT_TRUE(enemy);
    FloatingPlayerUI& display = *enemy->GetComponent<DroneNetwork>()->floatingPlayerUI;
    const WorldRect& bar = *display.HealthBar->GetComponent<WorldRect>();
    // The other team's pilot is moved two metres ahead of the player's camera, low enough that
    // its health bar lies where the player's own is drawn.
    constexpr float kNear = 2.0f;
    const float scale = std::max(display.minSize, kNear / display.focusDistance);
    const float barAbove = (bar.WorldPoint(0.5f, 0.5f).y - enemy->GetTransform().GetPosition().y) * scale /
                           display.GetTransform().GetLocalScale().x;
    const Camera& camera = *Camera::Main(me().scene());
    const Transform& eye = camera.GetTransform();
    const float focal = 360.0f / std::tan(camera.fieldOfView * 3.14159265f / 360.0f);
    // Along the camera's own axes: the on-board camera looks a little up.
    const Vector3 spot = eye.GetPosition() + eye.GetForward() * kNear -
                         eye.GetUp() * ((360.0f - 171.0f) * kNear / focal) - Vector3{0.0f, barAbove, 0.0f};
    Game& other = net.players[1].game();
    const Vector3 pad = other.DroneLaunchingPads[static_cast<std::size_t>(net.players[1].flow().PlayerId())]
                            ->GetTransform()
                            .GetPosition();
    Fly(net.players[1], Pilot::Hover, spot - pad - Vector3{0.0f, 3.0f, 0.0f});
    net.Seconds(3);

    const auto shot = Shot("close_neighbour.png");
    ASSERT_TRUE(shot);
    EXPECT_NEAR(Vector3::Distance(eye.GetPosition(), enemy->GetTransform().GetPosition()), kNear, 0.6f);
    const float distance = Vector3::Distance(eye.GetPosition(), display.GetTransform().GetPosition());
    EXPECT_NEAR(display.GetTransform().GetLocalScale().x, std::max(display.minSize, distance / display.focusDistance),
                0.02f)
        << "the rule's scale";
    const Vector2 left = OnScreen(bar.WorldPoint(0.0f, 0.5f));
    const Vector2 right = OnScreen(bar.WorldPoint(1.0f, 0.5f));
    ASSERT_NEAR(left.y, 171.0f, 12.0f) << "the enemy's bar behind the own one";
    ASSERT_LT(left.x, 700.0f);
    ASSERT_GT(right.x, 600.0f);
    // The instruments and the battle display stay readable over it.
    EXPECT_GT(Share(*shot, {562, 165, 266, 12}, Green), 0.9f) << "the own health bar, over the enemy's";
    EXPECT_EQ(Share(*shot, {562, 165, 266, 12}, Red), 0.0f);
    EXPECT_GT(Share(*shot, {420, 575, 200, 34}, Blue), 0.05f);
    EXPECT_GT(Share(*shot, {660, 575, 200, 34}, Red), 0.05f);
}

// Shot down, the player opens the pause menu: its entries stand together on a card that fits
// them (no hole where the settings entry is hidden in a battle), and nothing of the spectator's
// view is drawn over it.
TEST_F(BattleWindow, ThePauseMenuOfAShotDownPilotStandsWholeOverTheSpectatorsView) {
    net.Frames(2);
    const char* names[] = {"Osprey", "Kestrel", "Merlin", "Harrier"};
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(JoinBattle(net, net.players[i], names[i]));
    ASSERT_TRUE(net.FramesUntil([&] { return Fighting(me()); }, 10));
    for (auto& p : net.players) {
        Fly(p, Pilot::Hover);
        HoldFire(p);
    }
    net.Seconds(1);
    OnlineDrone(me().game())->health = 0.0f;
    ASSERT_TRUE(net.FramesUntil([&] { return me().flow().FollowScreen->IsActiveInHierarchy(); }, 2));
    me().scene().Find("Canvas")->GetComponent<PauseMenu>()->Open();
    net.Seconds(0.5);
    const auto shot = Shot("pause_shot_down.png");
    ASSERT_TRUE(shot);

    auto rectOf = [&](const char* name) {
        return me().scene().Find(name)->GetComponent<RectTransform>()->GetScreenRect();
    };
    EXPECT_FALSE(me().scene().Find("Pause Settings Button")->IsActiveInHierarchy());
    const Rect card = rectOf("Pause Card");
    const Rect resume = rectOf("Resume Button");
    const Rect mapMenu = rectOf("Map Menu Button");
    const Rect quit = rectOf("Quit Button");
    EXPECT_NEAR(resume.y - mapMenu.y, mapMenu.y - quit.y, 1.0f) << "no empty slot between the entries";
    EXPECT_LT(resume.y - mapMenu.y, 80.0f);
    EXPECT_LT(quit.y - card.y, 40.0f) << "the card ends under its last entry";
    // The card is of one colour from its top, where the spectator's card lies under it, to its
    // bottom, over the open sky: nothing shows through it.
    const Color top = shot->GetPixel(static_cast<int>(card.x + 12), static_cast<int>(card.y + card.height - 12));
    const Color bottom = shot->GetPixel(static_cast<int>(card.x + 12), static_cast<int>(card.y + 12));
    EXPECT_NEAR(Luma(top), Luma(bottom), 0.01f) << "the spectator's card shows through the menu";
    EXPECT_EQ(Share(*shot, card, Warning), 0.0f) << "You were shot down, over the menu";
}

}  // namespace
}  // namespace qd::testing
