#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "battle/BattleJoining.h"
#include "content/GameContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomClient.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "profile/PrefKeys.h"
#include "scene/Game.h"
#include "support/LoopbackWorld.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

using namespace qd;
using namespace qd::testing_window;
namespace fs = std::filesystem;

namespace {

// Where a run keeps its pictures for a person to look at: the folder QD_SCREENSHOT_DIR names,
// if any.
void Keep(const Texture& picture, const std::string& name) {
    if (const char* dir = std::getenv("QD_SCREENSHOT_DIR")) picture.SavePng(fs::path(dir) / name);
}

bool Light(Color c) { return Luma(c) > 0.75f; }
bool Dark(Color c) { return Luma(c) < 0.2f; }
bool Accent(Color c) { return c.b > 0.8f && c.r < 0.45f; }

// The Field map in a real window, its room service on a loopback world whose clock runs with
// the frames.
class BattleScreens : public WindowTest {
protected:
    void Start() {
        AppConfig config;
        config.serviceSettings = qd::testing::LoopbackWorld::Settings();
        AppServices services;
        services.rooms = std::make_unique<RoomClient>(world.network.MakeClient(), world.clock);
        app = std::make_unique<App>(config, std::move(services));
        app->GetDevice().SetToday(15);
        RegisterGame(*app, std::string(QD_SOURCE_DIR) + "/content");
        // A player who has flown before: no first-run prompt.
        app->GetPreferences().SetInt(PrefKeys::SystemStarted, 1);
        Open(1280, 720);
        ASSERT_TRUE(app->LoadScene("Field"));
        Step(3);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.clock.Advance(kFrame);
            world.network.Pump();
            world.Server().Tick();
            ASSERT_TRUE(runner->Step(kFrame));
        }
    }
    std::shared_ptr<Texture> Shot() {
        world.clock.Advance(kFrame);
        world.network.Pump();
        world.Server().Tick();
        return Capture();
    }
    template <typename Condition>
    bool StepUntil(Condition condition) {
        for (int i = 0; i < 600 && !condition(); ++i) Step(1);
        return condition();
    }
    void Click(const std::string& name) {
        const Vector2 at = WindowPoint(RectOf(name).Center());
        inject->MouseDown(at.x, at.y);
        Step(1);
        inject->MouseUp(at.x, at.y);
        Step(1);
    }
    Rect RectOf(const std::string& name) { return scene().Find(name)->GetComponent<RectTransform>()->GetScreenRect(); }
    Scene& scene() { return *app->GetActiveScene(); }
    Game& game() { return *scene().Find("Canvas")->GetComponent<Game>(); }
    BattleJoining& joining() { return *scene().Find("Canvas")->GetComponent<BattleJoining>(); }

    qd::testing::LoopbackWorld world;
};

}  // namespace

TEST_F(BattleScreens, ThePlayerClicksJoinTypesANicknameAndWaitsForPilots) {
    Start();
    Click("JoinTheBattle");
    ASSERT_TRUE(joining().CreatingATeam->IsActiveInHierarchy());
    ASSERT_TRUE(StepUntil([&] { return joining().NickNameScreen->IsActiveInHierarchy(); }));
    // Into the field, then the name, typed.
    Click("NickName");
    for (int i = 0; i < 5; ++i) inject->Text("\b");
    inject->Text("Kestrel");
    Step(2);
    ASSERT_EQ(joining().NickName->GetText(), "Kestrel");

    const auto nickname = Shot();
    ASSERT_TRUE(nickname);
    Keep(*nickname, "nickname.png");
    const Rect panel = RectOf("CreatingATeam");
    EXPECT_GT(Share(*nickname, panel, Dark), 0.6f) << "a dark card";
    const Rect title = RectOf("NickNameScreen Title");
    EXPECT_GT(Share(*nickname, title, Light), 0.015f) << "its title can be read";
    const Rect field = RectOf("NickName");
    EXPECT_GT(Share(*nickname, field, Light), 0.015f) << "the typed name shows in the field";
    EXPECT_GT(Share(*nickname, RectOf("Connect Button"), Light), 0.015f);
    EXPECT_GT(Share(*nickname, RectOf("NickNameScreen Help"), Light), 0.01f);

    // An empty name finds no battle, and the line under the field says why.
    for (int i = 0; i < 7; ++i) inject->Text("\b");
    Step(1);
    Click("Connect Button");
    Step(2);
    EXPECT_FALSE(joining().FoundScreen->IsActiveInHierarchy());
    EXPECT_TRUE(scene().Find("NickNameScreen Empty")->IsActiveInHierarchy());
    EXPECT_FALSE(scene().Find("NickNameScreen Help")->IsActiveInHierarchy());
    const auto empty = Shot();
    ASSERT_TRUE(empty);
    Keep(*empty, "nickname_empty.png");
    EXPECT_GT(Share(*empty, RectOf("NickNameScreen Empty"), [](Color c) { return c.r > 0.8f && c.g < 0.55f; }), 0.01f)
        << "the reason, in the warning colour";

    // The longest name the field takes stays inside its box.
    Click("NickName");
    inject->Text("WWWWWWWWWWWWWWWWWWWWWWWW");
    Step(2);
    ASSERT_EQ(joining().NickName->GetText().size(), 24U);
    EXPECT_TRUE(scene().Find("NickNameScreen Help")->IsActiveInHierarchy()) << "typing brings the help back";
    const auto longName = Shot();
    ASSERT_TRUE(longName);
    Keep(*longName, "nickname_long.png");
    const Rect box = RectOf("NickName");
    EXPECT_EQ(Share(*longName, {box.x + box.width + 2, box.y, 120, box.height}, Light), 0.0f)
        << "nothing past its edge";
    EXPECT_GT(Share(*longName, box, Light), 0.05f) << "the name is still drawn";
    for (int i = 0; i < 24; ++i) inject->Text("\b");
    inject->Text("Kestrel");
    Step(2);

    Click("Connect Button");
    ASSERT_TRUE(StepUntil([&] { return joining().FoundScreen->IsActiveInHierarchy(); }));
    Step(2);
    const auto searching = Shot();
    ASSERT_TRUE(searching);
    Keep(*searching, "searching.png");
    const Rect ring = RectOf("CirclePlayersCount");
    // One of four places taken: a quarter of the ring in the accent colour, clockwise from the
    // bottom.
    const float share = Share(*searching, ring, Accent);
    EXPECT_GT(share, 0.02f);
    EXPECT_LT(share, 0.2f);
    EXPECT_GT(Share(*searching, {ring.x, ring.y, ring.width / 2, ring.height / 2}, Accent), share * 2.5f)
        << "the filled quarter is the bottom left one";
    EXPECT_GT(Share(*searching, RectOf("FoundScreen Help"), Light), 0.01f);
    EXPECT_GT(Share(*searching, RectOf("Leave Button"), Light), 0.008f);
    // Beside the ring: who is in the room, and what the start waits for.
    EXPECT_GT(Share(*searching, RectOf("RoomPilots"), Light), 0.01f);
    EXPECT_GT(Share(*searching, RectOf("StartRule"), Accent), 0.01f);
    EXPECT_LT(RectOf("RoomPilots").x + RectOf("RoomPilots").width, ring.x) << "left of the ring";
    EXPECT_GT(RectOf("StartRule").x, ring.x + ring.width) << "right of the ring";
}

// The region statistics screen as the command line opens it, on the game's own server.
TEST_F(BattleScreens, TheRegionScreenShowsTwelveCardsAndTheTotals) {
    const qd::testing::TempFolder dir("quadrift-regions");
    const fs::path file = dir.Path() / "regions.png";
    const auto run = qd::testing::Quadrift("--region-stats --screenshot " + file.string() + " --seconds 3 --profile " +
                                           (dir.Path() / "profile").string());
    ASSERT_EQ(run.code, 0) << run.out;
    std::string error;
    const auto shot = Texture::LoadPng(file, &error);
    ASSERT_TRUE(shot) << error;
    Keep(*shot, "regions.png");
    // Two rows of six white cards, 196 x 252, from 22 px in and 96 px down.
    for (int i = 0; i < 12; ++i) {
        const float x = 22.0f + static_cast<float>(i % 6) * 208.0f;
        const float top = 720.0f - 96.0f - static_cast<float>(i / 6) * 264.0f;
        const Rect card{x + 8, top - 244, 180, 236};
        EXPECT_GT(Share(*shot, card, [](Color c) { return Luma(c) > 0.9f; }), 0.7f) << "card " << i;
        EXPECT_GT(Share(*shot, card, [](Color c) { return Luma(c) < 0.3f; }), 0.03f)
            << "card " << i << " carries figures";
    }
    // The totals line below them, light on the dark ground.
    EXPECT_GT(Share(*shot, {240, 20, 800, 60}, Light), 0.03f);
}
