/*
 * Checks the region statistics screen against servers in a loopback world: what its rows show, how
 * many connections its cycle costs and when it goes on to the next region. Open starts an app on
 * that screen and switches off the rows a test does not want; the test then runs frames and reads
 * the rows' texts, the app's room service and the server's connection counter. Two derived
 * fixtures change only the servers, one refusing most regions and one leaving a region hanging, so
 * the same helpers serve them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RegionStatsScene.h"
#include "platform/core/GameObject.h"
#include "platform/net/Regions.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/PlayerApps.h"
#include "tools/RegionStatsController.h"
#include "tools/RegionStatsRow.h"

namespace qd::testing {
namespace {

// What a row that is switched off shows, ping included. A region that was tried in vain reads "No
// answer" instead, so the two can be told apart.
const std::string kZeros = "Ping: 0\nRooms: 0\nPlayers: 0\nIn rooms: 0\nOut of rooms: 0";

// Players come before rooms here, the other way round from a row's figures: Total(3, 1, 2, 1) is
// three players and one room, with two players in it and one outside. The uneven gaps are part of
// the text compared.
std::string Total(int players, int rooms, int inRooms, int outOfRooms) {
    return "(Total) Players: " + std::to_string(players) + ";      Rooms: " + std::to_string(rooms) +
           ";       In rooms: " + std::to_string(inRooms) + ";       Out of rooms: " + std::to_string(outOfRooms) + ".";
}

// Row indexes with the result unchecked, so the region names used in these tests have to be in
// kRegionCodes.
int IndexOf(const std::string& region) {
    for (std::size_t i = 0; i < kRegionCodes.size(); ++i)
        if (kRegionCodes[i] == region) return static_cast<int>(i);
    return -1;
}

// Takes every connection and never says a word: a master server that hangs.
struct SilentServer : ServerEvents {
    void OnPeerConnected(PeerId, const std::string&) override {}
    void OnPeerReceived(PeerId, Channel, std::span<const std::uint8_t>) override {}
    void OnPeerDisconnected(PeerId, bool) override {}
};

// The region statistics screen of one app on the loopback world, with the rows the player
// leaves switched on.
class RegionStats : public ::testing::Test {
protected:
    explicit RegionStats(ServerConfig config = {}) : net(std::move(config)) {}

    // Has to come before the helpers below, which all go through `controller`. Rows named in
    // `activeRegions` are left as the scene made them; the others are switched off before the test
    // runs its first frame.
    void Open(const std::vector<std::string>& activeRegions) {
        tool = &net.Add(LoopbackWorld::Settings(), std::string(kRegionStatsScene));
        controller = tool->scene().Find("Canvas")->GetComponent<RegionStatsController>();
        ASSERT_TRUE(controller);
        ASSERT_EQ(controller->regionRows.size(), kRegionCodes.size());
        for (std::size_t i = 0; i < kRegionCodes.size(); ++i) {
            if (std::find(activeRegions.begin(), activeRegions.end(), kRegionCodes[i]) != activeRegions.end()) continue;
            // The player unticks the row's switch.
            Row(static_cast<int>(i)).GetGameObject().GetComponentInChildren<Toggle>()->PlayerSet(false);
        }
    }

    RegionStatsRow& Row(int i) { return *controller->regionRows[static_cast<std::size_t>(i)]; }
    RegionStatsRow& Row(const std::string& region) { return Row(IndexOf(region)); }
    std::string Figures(const std::string& region) { return Row(region).regionStatsText->GetText(); }
    std::string Token(int i) { return Row(i).regionTokenText->GetText(); }
    Color Background(const std::string& region) { return Row(region).GetGameObject().GetComponent<Image>()->color; }
    std::string Totals() { return controller->TotalStats->GetText(); }

    LoopbackPlayers net;
    PlayerApp* tool = nullptr;
    RegionStatsController* controller = nullptr;
};

TEST_F(RegionStats, WithEveryRowOffItShowsZerosConnectsNowhereAndGoesOnOneRegionPerFrame) {
    Open({});
    for (int i = 0; i < static_cast<int>(kRegionCodes.size()); ++i)
        EXPECT_EQ(Token(i), kRegionCodes[static_cast<std::size_t>(i)]) << "a card names its region before its turn";
    // Five frames serve rows 0 to 4, so row 5 is still blank.
    net.Frames(5);
    EXPECT_EQ(Row(4).regionStatsText->GetText(), kZeros);
    EXPECT_EQ(Row(5).regionStatsText->GetText(), "") << "one region per frame";
    // Thirteen frames in all, enough for the twelve rows.
    net.Frames(8);
    for (int i = 0; i < static_cast<int>(kRegionCodes.size()); ++i) {
        EXPECT_EQ(Token(i), kRegionCodes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Row(i).regionStatsText->GetText(), kZeros);
        EXPECT_FALSE(Row(i).regionStatsText->GetGameObject().IsActiveInHierarchy())
            << "an inactive row hides its figures";
    }
    EXPECT_EQ(Totals(), Total(0, 0, 0, 0));
    // The next pass writes the rows again; nothing blinks and nothing connects.
    Row(0).regionStatsText->SetText("stale");
    // Longer than a pass of twelve, so row 0 gets its turn wherever the cycle stands.
    net.Frames(14);
    EXPECT_EQ(Row(0).regionStatsText->GetText(), kZeros);
    EXPECT_EQ(Background("asia"), Color::White());
    EXPECT_EQ(tool->rooms().State(), ClientState::Disconnected);
    // The state above tells how things stand now; the count would also give away a connection made
    // and dropped on the way.
    EXPECT_EQ(net.world.Server().Counters().connections, 0u);
}

// The switch's caption says which way it stands.
TEST_F(RegionStats, AnUntickedCardsSwitchSaysOffAndATickedOneOn) {
    Open({"eu"});
    net.Frames(2);
    // Joins the texts of whichever labels are showing, so both at once would read "OnOff" and
    // neither would read as empty; both cases fail the comparison.
    auto caption = [&](const std::string& region) {
        std::string shown;
        GameObject& card = Row(region).GetGameObject();
        for (const char* name : {"Region Switch On", "Region Switch Off"}) {
            Transform* label = card.GetTransform().Find(name);
            if (label && label->GetGameObject().IsActiveInHierarchy())
                shown += label->GetGameObject().GetComponent<Text>()->GetText();
        }
        return shown;
    };
    EXPECT_EQ(caption("eu"), "On");
    EXPECT_EQ(caption("asia"), "Off");
    Row("asia").GetGameObject().GetComponentInChildren<Toggle>()->PlayerSet(true);
    Row("eu").GetGameObject().GetComponentInChildren<Toggle>()->PlayerSet(false);
    net.Frames(1);
    EXPECT_EQ(caption("asia"), "On");
    EXPECT_EQ(caption("eu"), "Off");
}

// Every region served by the one server: the screen goes round them over a single connection
// instead of a new one per region, which filled the server's log with a dozen lines a second.
TEST_F(RegionStats, RegionsOfOneServerAreVisitedOverOneConnection) {
    Open({kRegionCodes.begin(), kRegionCodes.end()});
    for (int pass = 0; pass < 2; ++pass) {
        // Blanked so that the wait below proves a fresh write to each row. The second pass also
        // covers the step from the last region back to the first.
        for (auto& row : controller->regionRows) row->regionStatsText->SetText("");
        ASSERT_TRUE(net.FramesUntil(
            [&] {
                return std::all_of(controller->regionRows.begin(), controller->regionRows.end(),
                                   [](auto& row) { return !row->regionStatsText->GetText().empty(); });
            },
            30));
    }
    EXPECT_EQ(net.world.Server().Counters().connections, 1u);
    // A test for the beginning of the text, as the ping itself may vary.
    EXPECT_EQ(Figures("usw").rfind("Ping: ", 0), 0u) << Figures("usw");
    // The wait ended when the last blank row was filled, so the screen still stands on that
    // region.
    EXPECT_EQ(tool->rooms().CurrentRegion(), "usw");
}

TEST_F(RegionStats, ARegionsFiguresLeaveOutTheScreensOwnConnection) {
    net.world.network.SetConditions({0, 0.04, 0, 0, 0.25});
    RoomClient& ann = net.world.AddClient("Ann");
    RoomClient& bo = net.world.AddClient("Bo");
    RoomClient& idle = net.world.AddClient("Idle");
    // With Ann and Bo in one room and Idle in none, "eu" should read one room, three players, two
    // inside and one outside. The screen's own connection would make it four.
    for (RoomClient* c : {&ann, &bo, &idle}) c->Connect(LoopbackWorld::Settings("eu"));
    ASSERT_TRUE(net.FramesUntil(
        [&] { return ann.IsConnectedAndReady() && bo.IsConnectedAndReady() && idle.IsConnectedAndReady(); }));
    ann.CreateRoom({4, true, true, {}});
    ASSERT_TRUE(net.FramesUntil([&] { return ann.InRoom(); }));
    bo.JoinRandomRoom();
    ASSERT_TRUE(net.FramesUntil([&] { return bo.InRoom(); }));
    net.Seconds(1);  // the directory's figures are at most half a second old

    Open({"eu", "us"});
    ASSERT_TRUE(net.FramesUntil([&] { return !Figures("us").empty(); }));
    // A region with nobody else in it: zeros, never -1.
    EXPECT_EQ(Figures("us").substr(Figures("us").find('\n')), "\nRooms: 0\nPlayers: 0\nIn rooms: 0\nOut of rooms: 0");
    ASSERT_TRUE(net.FramesUntil([&] { return Figures("eu").find("Rooms: 1") != std::string::npos; }, 20));
    const std::string eu = Figures("eu");
    EXPECT_EQ(eu.substr(eu.find('\n')), "\nRooms: 1\nPlayers: 3\nIn rooms: 2\nOut of rooms: 1") << eu;
    // Skips the six characters of "Ping: "; stoi then stops at the line break, so "Ping: 84"
    // followed by more lines gives 84.
    const int ping = std::stoi(eu.substr(6));
    EXPECT_GT(ping, 60) << eu;
    EXPECT_LT(ping, 120) << eu;
    // "us" adds zeros and the rows switched off add nothing, so the totals equal the figures of
    // "eu".
    EXPECT_EQ(Totals(), Total(3, 1, 2, 1));

    // Each refresh of an active row blinks it: towards blue for half a second, back to white.
    ASSERT_TRUE(net.FramesUntil([&] { return Row("eu").BlinkReady(); }, 5));
    ASSERT_TRUE(net.FramesUntil([&] { return !Row("eu").BlinkReady(); }, 5));
    net.Seconds(0.45);
    EXPECT_LT(Background("eu").r, 0.3f);
    EXPECT_EQ(Background("eu").b, 1.0f);
    net.Seconds(0.6);
    EXPECT_GT(Background("eu").r, 0.95f);
    EXPECT_EQ(Background("asia"), Color::White());
}

// A server of one region, which turns the screen down for the eleven others.
class OneRegionServer : public RegionStats {
protected:
    // Static because it runs to make the base's argument, before this object's own part exists.
    static ServerConfig Eu() {
        ServerConfig c;
        c.regions = {"eu"};
        return c;
    }
    OneRegionServer() : RegionStats(Eu()) {}
};

TEST_F(OneRegionServer, TheRegionsItDoesNotServeShowNoAnswerAndCostItAConnectionASecondAtMost) {
    Open({kRegionCodes.begin(), kRegionCodes.end()});
    // Six seconds at about one connection a second give about six. The lower bound shows that the
    // screen keeps trying, the upper one that it does not run through the refusals at one a frame.
    net.Seconds(6);
    const auto connections = net.world.Server().Counters().connections;
    EXPECT_GE(connections, 4u);
    EXPECT_LE(connections, 7u);
    EXPECT_EQ(Figures("asia"), "No answer");
    EXPECT_EQ(Figures("au"), "No answer");
    // Up to eleven refusals, about a second each, may come before the turn of "eu"; 15 seconds
    // cover them.
    ASSERT_TRUE(net.FramesUntil([&] { return Figures("eu").rfind("Ping: ", 0) == 0; }, 15));
}

// Every region but "au" here; "au" is listed at a master server that takes the connection and
// never answers.
class UnreachableRegion : public RegionStats {
protected:
    static ServerConfig AllBut(const std::string& left) {
        ServerConfig c;
        for (const auto r : kRegionCodes)
            if (r != left) c.regions.emplace_back(r);
        return c;
    }
    UnreachableRegion() : RegionStats(AllBut("au")) {
        LoopbackWorld& w = net.world;
        // The second server joins the same directory, which is how "au" becomes known as a region
        // served elsewhere. It listens at "loop:far" but publishes "loop:hanging", where the
        // silent server sits, so a client sent to "au" gets a connection and then nothing.
        w.handles.push_back(w.directory.Join());
        ServerConfig far;
        far.regions = {"au"};
        far.publicAddress = "loop:hanging";
        w.servers.push_back(std::make_unique<RoomServer>(far, *w.handles.back(), w.clock));
        w.servers.back()->Attach(w.network.AttachServer("loop:far", *w.servers.back()));
        w.servers.back()->Start();
        w.network.AttachServer("loop:hanging", silent);
    }
    SilentServer silent;
};

TEST_F(UnreachableRegion, IsGivenUpAfterTheLimitShowsZerosAndTheCycleGoesOn) {
    Open({"asia", "au", "cae"});
    ASSERT_TRUE(net.FramesUntil([&] { return tool->rooms().CurrentRegion() == "au"; }));
    // Taken when the screen turns to "au", so the time spent on "asia" does not count towards the
    // limit.
    const double tried = net.world.clock.Now();
    ASSERT_TRUE(net.FramesUntil([&] { return !Figures("au").empty(); }, 10));
    const double waited = net.world.clock.Now() - tried;
    EXPECT_GT(waited, RegionStatsController::kRegionWaitLimit - 0.5);
    EXPECT_LT(waited, RegionStatsController::kRegionWaitLimit + 0.5);
    EXPECT_EQ(Figures("au"), "No answer") << "zeros with a ping of 0 read as a perfect connection";
    EXPECT_TRUE(tool->log->Contains("region au could not be reached; it shows no answer"));
    // On to the next region, which answers; and round again.
    ASSERT_TRUE(net.FramesUntil([&] { return !Figures("cae").empty(); }, 3));
    EXPECT_NE(Figures("cae").find("Ping: "), std::string::npos);
    EXPECT_EQ(tool->rooms().CurrentRegion(), "cae");
    // Blanked, so new text here means that the cycle has come round again.
    Row("asia").regionStatsText->SetText("");
    EXPECT_TRUE(net.FramesUntil([&] { return !Figures("asia").empty(); }, 3));
}

TEST_F(RegionStats, ARowSwitchedOffWhileConnectedShowsZerosAndDisconnectsOnItsTurn) {
    Open({"eu"});
    ASSERT_TRUE(net.FramesUntil([&] { return !Figures("eu").empty() && tool->rooms().IsConnectedAndReady(); }));
    // Nobody else is connected, so the ping alone sets this text apart from kZeros.
    EXPECT_NE(Figures("eu"), kZeros);
    const auto connections = net.world.Server().Counters().connections;
    net.Seconds(1);
    EXPECT_EQ(net.world.Server().Counters().connections, connections)
        << "the connected region is read without reconnecting";

    // The other eleven rows are off and pass quickly, so the turn of "eu" comes round within the
    // second allowed.
    Row("eu").ActiveSwitch();
    ASSERT_TRUE(net.FramesUntil([&] { return Figures("eu") == kZeros; }, 1));
    EXPECT_EQ(tool->rooms().State(), ClientState::Disconnected);
}

// Opened from the flying screen's button column, and back: the settings keep their region and
// the screen's last connection goes with it.
TEST(RegionStatsFromTheGame, TheButtonOpensItAndBackReturnsToTheMap) {
    LoopbackPlayers net;
    PlayerApp& ann = net.Add(LoopbackWorld::Settings("eu"), "Lakes");
    net.Frames(2);
    ann.scene().Find("Regions Button")->GetComponent<Button>()->Press();
    net.Frames(1);
    ASSERT_EQ(ann.scene().GetName(), kRegionStatsScene);
    // A region other than the saved "eu" is needed here: at "cae" the screen has overwritten the
    // setting, so finding "eu" after Back proves that it was put back.
    ASSERT_TRUE(net.FramesUntil([&] { return ann.rooms().CurrentRegion() == "cae"; }));
    EXPECT_EQ(ann.app->GetServiceSettings().region, "cae");
    ann.scene().Find("Back Button")->GetComponent<Button>()->Press();
    net.Frames(1);
    EXPECT_EQ(ann.scene().GetName(), "Lakes");
    EXPECT_EQ(ann.app->GetServiceSettings().region, "eu");
    EXPECT_EQ(ann.rooms().State(), ClientState::Disconnected);
}

}  // namespace
}  // namespace qd::testing
