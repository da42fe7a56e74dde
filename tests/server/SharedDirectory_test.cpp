#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "support/LoopbackWorld.h"
#include "support/Processes.h"
#include "support/UdpClients.h"

namespace qd::testing {
namespace {

// Two server processes of region eu sharing one Redis directory.
class SharedDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/redis-server", X_OK) != 0)
            GTEST_SKIP() << "redis-server is not installed (scripts/setup test brings it)";
        ASSERT_TRUE(redis.Start()) << "redis-server would not start";
        ASSERT_TRUE(a.Start({"--regions", "eu", "--directory", redis.Url()}));
        ASSERT_TRUE(b.Start({"--regions", "eu", "--directory", redis.Url()}));
        ASSERT_NE(a.address, b.address);
    }

    RoomClient& OnMaster(const ServerProcess& server, const std::string& nickname) {
        RoomClient& c = udp.Add(nickname);
        EXPECT_TRUE(udp.Connect(c, server.address));
        return c;
    }

    RedisProcess redis;
    ServerProcess a;
    ServerProcess b;
    UdpClients udp;
};

TEST_F(SharedDirectory, AnyProcessFindsTheRoomsOfTheOthers) {
    RoomClient& creator = OnMaster(a, "Ann");
    ASSERT_TRUE(udp.Create(creator, 4));
    // A player on the other process's master server is sent to the process that holds the room.
    RoomClient& joiner = OnMaster(b, "Bo");
    ASSERT_TRUE(udp.JoinRandom(joiner));
    EXPECT_EQ(joiner.CurrentRoom()->name, creator.CurrentRoom()->name);
    ASSERT_TRUE(udp.StepUntil([&] { return creator.PlayerList().size() == 2; }));
    EXPECT_EQ(creator.PlayerList()[1].userId, joiner.LocalPlayer().userId);
    // Both processes count the region the same, each publishing its part every half second.
    RoomClient& tool = OnMaster(b, "Tool");
    EXPECT_TRUE(udp.StepUntil(
        [&] {
            tool.RequestFigures();
            udp.Step(0.1);
            return tool.Figures().rooms == 1 && tool.Figures().playersInRooms == 2;
        },
        5));
}

TEST_F(SharedDirectory, TwoJoinsRacingForTheLastSeatNeverOverfillTheRoom) {
    RoomClient& creator = OnMaster(a, "Ann");
    ASSERT_TRUE(udp.Create(creator, 2));
    // One racer on each process asks in the same instant.
    RoomClient& x = OnMaster(a, "X");
    RoomClient& y = OnMaster(b, "Y");
    ListenerLog xLog;
    ListenerLog yLog;
    x.AddListener(&xLog);
    y.AddListener(&yLog);
    ASSERT_TRUE(x.JoinRandomRoom());
    ASSERT_TRUE(y.JoinRandomRoom());
    auto settled = [](RoomClient& c, ListenerLog& log) { return c.InRoom() || log.Has("join random failed 1"); };
    ASSERT_TRUE(udp.StepUntil([&] { return settled(x, xLog) && settled(y, yLog); }));
    EXPECT_NE(x.InRoom(), y.InRoom()) << "exactly one of them gets the seat";
    udp.Step(0.3);
    EXPECT_EQ(creator.PlayerList().size(), 2u);
}

TEST_F(SharedDirectory, AKilledProcessLeavesTheDirectoryWithItsRoomsWithinThreeSeconds) {
    // A room on each process; the one on B goes with B.
    RoomClient& onA = OnMaster(a, "Ann");
    ASSERT_TRUE(udp.Create(onA, 4));
    RoomClient& onB = OnMaster(b, "Bo");
    ASSERT_TRUE(udp.Create(onB, 4));
    RoomClient& watcher = OnMaster(a, "Watcher");
    ASSERT_TRUE(udp.StepUntil([&] { return watcher.RequestFigures() && watcher.Figures().rooms == 2; }, 5));

    b.Stop(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(udp.StepUntil(
        [&] {
            watcher.RequestFigures();
            udp.Step(0.1);
            return watcher.Figures().rooms == 1;
        },
        10));
    const double gone = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LE(gone, 3.0);
    // A's room goes on: a newcomer finds it and only it.
    RoomClient& newcomer = OnMaster(a, "New");
    ASSERT_TRUE(udp.JoinRandom(newcomer));
    EXPECT_EQ(newcomer.CurrentRoom()->name, onA.CurrentRoom()->name);
    EXPECT_TRUE(onA.InRoom());
}

}  // namespace
}  // namespace qd::testing
