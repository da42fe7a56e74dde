/*
 * Checks how bots get into a room on an embedded server, both as a crew with nobody else there and
 * as company for one waiting player. The crew test steps its bots itself through RunUntil, while
 * the player tests let UdpPlayers run the frames and reach the bots through RoomFiller::CrewOf.
 * Join has to come first in a player test: it goes through the menus until the room is found and
 * notes the service time, from which the wait for bots is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "battle/bots/BotCrew.h"
#include "battle/bots/RoomFiller.h"
#include "platform/core/App.h"
#include "platform/net/RoomService.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "profile/PrefKeys.h"
#include "server/EmbeddedLocalServer.h"
#include "support/PlayerApps.h"

namespace qd::testing {
namespace {

// A null reference counts as not shown, so screens can be polled before they exist.
bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }

// Runs the crew in real time (the service clock is wall time) until `condition` holds, for at
// most `limit` seconds: generous, since these run beside many other tests.
template <typename Condition>
bool RunUntil(BotCrew& crew, Condition condition, double limit = 60) {
    auto last = std::chrono::steady_clock::now();
    const auto until = last + std::chrono::duration<double>(limit);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const auto now = std::chrono::steady_clock::now();
        // The step is the wall time since the last frame, sleep included, so the bots' game time
        // keeps pace with the service clock even when the machine is slow.
        crew.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    // The last frame may have met the condition just as the time ran out, so it is looked at once
    // more.
    return condition();
}

TEST(BotsJoining, FourBotsMeetInOneRoomOnTheEmbeddedServerAndEveryOneStartsTheBattle) {
    // Declared before the crew and so destroyed after it: the server outlives the bots connected
    // to it.
    EmbeddedLocalServer server;
    std::string error;
    const std::string address = server.Start(error);
    ASSERT_FALSE(address.empty()) << error;
    BotCrew crew;
    for (int i = 1; i <= 4; ++i) {
        BotConfig config;
        config.nickname = "Bot " + std::to_string(i);
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.service = {"quadrift-test", "eu", address};
        config.seed = static_cast<std::uint64_t>(i);
        crew.Add(std::move(config));
    }
    const auto allStarted = [&] {
        for (const auto& bot : crew.Bots())
            if (bot->BattlesStarted() < 1) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(crew, allStarted)) << "a room of four starts at once when it is full";
    std::vector<std::string> names;
    for (const Player& p : crew[0].GetApp().GetRooms().PlayerList()) names.push_back(p.nickname);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bot 1", "Bot 2", "Bot 3", "Bot 4"}));
    for (const auto& bot : crew.Bots()) {
        // The wait above was for at least one start each; exactly one shows that nobody started
        // the battle twice.
        EXPECT_EQ(bot->BattlesStarted(), 1);
        EXPECT_TRUE(bot->Fighting());
        EXPECT_EQ(bot->GetApp().GetRooms().CurrentRoom()->name, crew[0].GetApp().GetRooms().CurrentRoom()->name);
        EXPECT_EQ(bot->GetApp().GetPreferences().GetString(PrefKeys::NickName), bot->Nickname());
    }
}

// A player alone on the game's own server, joining as a player does.
class FillingTheRoom : public ::testing::Test {
protected:
    // A `fill` of 0 leaves the preference unwritten, so the test meets the default; any other
    // value is stored before the first frames run. Each press waits for the screen that the press
    // before it brings up.
    PlayerApp& Join(int fill) {
        PlayerApp& ann = udp.Add({"quadrift-test", "eu", ""}, std::make_unique<EmbeddedLocalServer>());
        if (fill != 0) ann.app->GetPreferences().SetInt(PrefKeys::ToggleBotsFillRoom, fill);
        udp.Frames(2);
        // A first start opens a racing course, which holds the join button's place until the
        // race is cancelled.
        if (!Shown(ann.joining().JoinTheBattle)) ann.scene().Find("CancelRace")->GetComponent<Button>()->Press();
        ann.scene().Find("JoinTheBattle")->GetComponent<Button>()->Press();
        EXPECT_TRUE(udp.FramesUntil([&] { return Shown(ann.joining().NickNameScreen); }));
        ann.joining().NickName->SetTextWithoutNotify("Ann");
        ann.scene().Find("Connect Button")->GetComponent<Button>()->Press();
        EXPECT_TRUE(udp.FramesUntil([&] { return Shown(ann.joining().FoundScreen); }));
        // Taken from the service's clock, the same one the tests compare with RoomFiller::kWait.
        joined = ann.rooms().ServiceTime();
        return ann;
    }
    // There is no current room until the player has joined one, which counts as no players.
    static int Players(PlayerApp& p) { return p.rooms().CurrentRoom() ? p.rooms().CurrentRoom()->playerCount : 0; }

    UdpPlayers udp;
    double joined = 0.0;
};

TEST_F(FillingTheRoom, BotsFillTheRoomAfterTheWaitAndTheBattleStarts) {
    PlayerApp& ann = Join(0);
    ASSERT_TRUE(udp.FramesUntil([&] { return Players(ann) > 1; }, 30));
    EXPECT_GE(ann.rooms().ServiceTime() - joined, RoomFiller::kWait) << "not before the player has waited alone";
    ASSERT_TRUE(udp.FramesUntil([&] { return ann.log->Contains("StartTheBattle"); }, 60));
    EXPECT_EQ(Players(ann), ann.joining().maxPlayers) << "the room filled up, so it started at once";
    BotCrew& crew = RoomFiller::CrewOf(*ann.app);
    // Ann holds one of the four places, which leaves three for the bots.
    ASSERT_EQ(crew.Size(), 3u);
    for (const auto& bot : crew.Bots())
        EXPECT_TRUE(udp.FramesUntil([&] { return bot->BattlesStarted() == 1; }, 10)) << bot->Nickname();
    std::vector<std::string> names;
    for (const Player& p : ann.rooms().PlayerList()) names.push_back(p.nickname);
    // The player made the room; the bots came in whichever order their connections took.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bot 1", "Bot 2", "Bot 3"}));
}

TEST_F(FillingTheRoom, SwitchedOffOnlyPeopleComeIn) {
    PlayerApp& ann = Join(-1);
    // Three seconds beyond the wait give bots time to turn up if the switch were ignored.
    udp.FramesUntil([&] { return ann.rooms().ServiceTime() - joined > RoomFiller::kWait + 3.0; }, 30);
    EXPECT_EQ(Players(ann), 1);
    EXPECT_TRUE(RoomFiller::CrewOf(*ann.app).Empty());
}

}  // namespace
}  // namespace qd::testing
