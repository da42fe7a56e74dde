#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "server/EmbeddedLocalServer.h"
#include "support/PlayerApps.h"
#include "support/Processes.h"

namespace qd::testing {
namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }

// The player's road from the join button into a room, pressing what a player presses.
bool JoinAs(UdpPlayers& udp, PlayerApp& p, const std::string& nickname) {
    // A first start opens a racing course, whose cancel button holds the join button's place.
    if (!Shown(p.joining().JoinTheBattle)) p.scene().Find("CancelRace")->GetComponent<Button>()->Press();
    p.scene().Find("JoinTheBattle")->GetComponent<Button>()->Press();
    if (!udp.FramesUntil([&] { return Shown(p.joining().NickNameScreen); })) return false;
    p.joining().NickName->SetTextWithoutNotify(nickname);
    p.scene().Find("Connect Button")->GetComponent<Button>()->Press();
    return udp.FramesUntil([&] { return Shown(p.joining().FoundScreen); });
}

// No server named: the join button starts the game's own, inside its process, on loopback.
TEST(JoiningOverUdp, TheJoinButtonStartsTheEmbeddedServer) {
    UdpPlayers udp;
    PlayerApp& ann = udp.Add({"quadrift-test", "eu", ""}, std::make_unique<EmbeddedLocalServer>());
    udp.Frames(2);
    EXPECT_TRUE(ann.app->GetDevice().InternetReachable()) << "a server of its own can always be reached";
    EXPECT_FALSE(ann.log->ContainsPrefix("local room server on ")) << "nothing starts before the button";
    ASSERT_TRUE(JoinAs(udp, ann, "Ann"));
    EXPECT_TRUE(ann.log->ContainsPrefix("local room server on 127.0.0.1:"));
    EXPECT_EQ(ann.rooms().CurrentRegion(), "eu");
    EXPECT_EQ(ann.rooms().CurrentRoom()->playerCount, 1);
    EXPECT_EQ(ann.rooms().LocalPlayer().nickname, "Ann");
}

// Two games against the real server binary: they meet in one room and both start after ten
// quiet seconds of the service clock.
TEST(JoiningOverUdp, TwoPlayersMeetOnTheServerAndStartTogether) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpPlayers udp;
    PlayerApp& ann = udp.Add({"quadrift-test", "eu", server.address});
    PlayerApp& bo = udp.Add({"quadrift-test", "eu", server.address});
    udp.Frames(2);
    EXPECT_TRUE(ann.app->GetDevice().InternetReachable());
    ASSERT_TRUE(JoinAs(udp, ann, "Ann"));
    ASSERT_TRUE(JoinAs(udp, bo, "Bo"));
    EXPECT_EQ(ann.rooms().CurrentRoom()->name, bo.rooms().CurrentRoom()->name);
    ASSERT_TRUE(udp.FramesUntil([&] { return ann.rooms().PlayerList().size() == 2; }));
    EXPECT_EQ(ann.rooms().PlayerList()[1].nickname, "Bo");
    const auto started = [](const PlayerApp& p) { return p.log->Contains("StartTheBattle"); };
    const double joined = bo.rooms().ServiceTime();
    ASSERT_TRUE(udp.FramesUntil([&] { return started(ann) && started(bo); }, 40));
    // Each started on its own, within a frame or two of ten seconds after the second arrived.
    EXPECT_GT(bo.rooms().ServiceTime() - joined, 10.0);
    EXPECT_LT(bo.rooms().ServiceTime() - joined, 12.0);
    EXPECT_FALSE(Shown(ann.joining().CreatingATeam));
    EXPECT_TRUE(ann.rooms().InRoom());

    server.Stop();
    const auto lines = server.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(" created in eu (4 players, Field)") != std::string::npos;
    }));
}

}  // namespace
}  // namespace qd::testing
