#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BattleExpect.h"
#include "platform/ui/Text.h"
#include "support/Processes.h"

namespace qd::testing {
namespace {

ServiceSettings On(const ServerProcess& server) { return {"quadrift-test", "eu", server.address}; }

// Four games against the real server binary, in real time: the hunter's team wins on its
// clients and loses on the others'.
TEST(BattleOverUdp, FourPlayersOnTheServerReachOneResultTheyAllAgreeOn) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpPlayers udp;
    for (int i = 0; i < 4; ++i) udp.Add(On(server));
    ASSERT_TRUE(StartBattle(udp, 120.0f, 60));
    Fly(udp.players[0], Pilot::Hunter);
    for (std::size_t i = 1; i < 4; ++i) Fly(udp.players[i], Pilot::Hover);
    ASSERT_TRUE(udp.FramesUntil([&] { return AllHaveAResult(udp); }, 60));
    ExpectResults(udp, Outcome::Won, Outcome::Lost);
}

// One player of another game on this machine: it joins, hovers and flies on until it is
// killed, or gives up after a while. Run in a child process.
[[noreturn]] void FlyUntilKilled(const ServerProcess& server) {
    UdpPlayers udp;
    PlayerApp& p = udp.Add(On(server));
    udp.Frames(2);
    if (JoinBattle(udp, p, "Doomed")) {
        Fly(p, Pilot::Hover);
        udp.FramesUntil([] { return false; }, 90);
    }
    _exit(0);
}

// A player's game killed with SIGKILL in the middle of a battle says nothing to anyone: the
// server's timeout takes it out of the room, and every other player's rosters follow.
TEST(BattleOverUdp, APlayerWhoseGameIsKilledLeavesEveryRoster) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t doomed = fork();
    ASSERT_GE(doomed, 0);
    if (doomed == 0) FlyUntilKilled(server);
    struct Reap {
        pid_t pid;
        ~Reap() {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reap{doomed};

    UdpPlayers udp;
    for (int i = 0; i < 3; ++i) udp.Add(On(server));
    udp.Frames(2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(JoinBattle(udp, udp.players[static_cast<std::size_t>(i)], "Pilot " + std::to_string(i)));
    const auto everyone = [&](auto test) {
        for (auto& p : udp.players)
            if (!test(p)) return false;
        return true;
    };
    ASSERT_TRUE(udp.FramesUntil([&] { return everyone([](PlayerApp& p) { return Fighting(p); }); }, 60));
    for (auto& p : udp.players) Fly(p, Pilot::Hover);
    ASSERT_TRUE(udp.FramesUntil(
        [&] { return everyone([](PlayerApp& p) { return p.flow().droneCounter->AllPlayers.size() == 4; }); }, 10));

    ::kill(doomed, SIGKILL);
    ASSERT_TRUE(udp.FramesUntil(
        [&] {
            return everyone([](PlayerApp& p) {
                return p.rooms().CurrentRoom() && p.rooms().CurrentRoom()->playerCount == 3 &&
                       p.flow().droneCounter->AllPlayers.size() == 3;
            });
        },
        30));
    for (auto& p : udp.players) {
        for (const auto& entry : p.flow().droneCounter->AllPlayers) {
            const Player* owner = Alive(entry) ? Alive(entry)->Owner() : nullptr;
            ASSERT_TRUE(owner);
            EXPECT_NE(owner->nickname, "Doomed");
        }
    }
}

bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }

// The server stopped (it says goodbye) or killed (it falls silent): a player searching for a
// room sees the failure screen with its button to try again, and one in a battle is told in free
// flight why the battle vanished.
struct ServerGone {
    int signal;
    const char* notice;
    double noticeWithin;  // seconds: a goodbye is heard at once, silence after the client's timeout
};

class ServerGoesAway : public ::testing::TestWithParam<ServerGone> {};

TEST_P(ServerGoesAway, WhileSearchingTheFailureScreenShows) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpPlayers udp;
    PlayerApp& ann = udp.Add(On(server));
    udp.Frames(2);
    ASSERT_TRUE(JoinBattle(udp, ann, "Ann"));
    ASSERT_TRUE(Shown(ann.joining().FoundScreen));
    server.Stop(GetParam().signal);
    ASSERT_TRUE(udp.FramesUntil([&] { return !ann.rooms().InRoom(); }, GetParam().noticeWithin));
    udp.Frames(1);
    EXPECT_TRUE(Shown(ann.joining().FailedToConnect));
    EXPECT_FALSE(Shown(ann.joining().FoundScreen));
    EXPECT_TRUE(Shown(ann.scene().Find("TryAgain Button")));
    EXPECT_FALSE(Shown(ann.flow().ConnectionNotice)) << "no battle was lost";
}

TEST_P(ServerGoesAway, InABattleANoticeSaysWhatHappened) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpPlayers udp;
    for (int i = 0; i < 4; ++i) udp.Add(On(server));
    ASSERT_TRUE(StartBattle(udp, 120.0f, 60));
    PlayerApp& ann = udp.players[0];
    EXPECT_FALSE(Shown(ann.flow().ConnectionNotice));
    server.Stop(GetParam().signal);
    ASSERT_TRUE(udp.FramesUntil([&] { return !ann.rooms().InRoom(); }, GetParam().noticeWithin));
    udp.Frames(1);
    EXPECT_EQ(Results(ann), 0) << "the others left with the server: no battle was won";
    EXPECT_TRUE(Shown(ann.flow().ConnectionNotice));
    EXPECT_EQ(ann.flow().ConnectionNoticeText->GetText(), GetParam().notice);
    EXPECT_TRUE(Shown(ann.game().Gaming));
    EXPECT_FALSE(Shown(ann.flow().BattleUI));
    EXPECT_FALSE(Shown(ann.joining().CreatingATeam)) << "free flight, not the joining panel";
    udp.FramesUntil([] { return false; }, 7);
    EXPECT_FALSE(Shown(ann.flow().ConnectionNotice)) << "the notice goes after a while";
}

INSTANTIATE_TEST_SUITE_P(
    BattleOverUdp, ServerGoesAway,
    ::testing::Values(ServerGone{SIGTERM, "The server shut down: back to free flight", 2},
                      ServerGone{SIGKILL, "Connection to the server lost: back to free flight", 10}),
    [](const ::testing::TestParamInfo<ServerGone>& p) { return p.param.signal == SIGTERM ? "Stopped" : "Killed"; });

}  // namespace
}  // namespace qd::testing
