// Online races over a room server on the loopback network: every client builds the same
// standings from the same room, and what a hostile member sends comes to nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/race/RaceRoom.h"
#include "platform/net/Messages.h"
#include "support/LoopbackWorld.h"

namespace qd::testing {
namespace {

constexpr int kGatesPerLap = 3;
constexpr int kLaps = 3;

class RaceRooms : public ::testing::Test {
protected:
    // `n` pilots of one race room on Field, the first of them its master client.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            RoomClient& c = world.AddClient("Pilot" + std::to_string(i + 1));
            c.SetAutomaticallySyncScene(true);
            c.SetScene("Field race 1", 4);
            ASSERT_TRUE(world.Connect(c));
            ASSERT_TRUE(world.JoinOrCreate(c, 4));
            clients.push_back(&c);
            races.push_back(std::make_unique<RaceRoom>(c, kGatesPerLap, kLaps));
        }
        ASSERT_TRUE(world.StepUntil([&] {
            for (RoomClient* c : clients) {
                if (c->PlayerList().size() != static_cast<std::size_t>(n)) return false;
            }
            return true;
        }));
    }

    bool AllBegun() const {
        for (const auto& r : races) {
            if (!r->Begun()) return false;
        }
        return true;
    }

    // Every pilot flies its gates at its own pace: pilot i one gate every `pace[i]` seconds.
    void FlyFrame(const std::vector<double>& pace) {
        for (std::size_t i = 0; i < races.size(); ++i) {
            RaceRoom& r = *races[i];
            if (gone.count(i) || !r.Racing()) continue;
            const double due = r.StartTime() + pace[i] * (r.GatesPassed() + 1);
            if (clients[i]->ServiceTime() >= due) r.PassedGate();
        }
        world.Step(1.0 / 60);
    }

    LoopbackWorld world;
    std::vector<RoomClient*> clients;
    std::vector<std::unique_ptr<RaceRoom>> races;
    std::set<std::size_t> gone;
};

TEST_F(RaceRooms, FourPilotsAgreeOnTheFinishOrderAndTimes) {
    Fill(4);
    EXPECT_FALSE(races[1]->StartCountdown()) << "only the master client starts the race";
    ASSERT_TRUE(races[0]->StartCountdown());
    ASSERT_TRUE(world.StepUntil([&] { return AllBegun(); }));
    for (const auto& r : races) EXPECT_DOUBLE_EQ(r->StartTime(), races[0]->StartTime());

    // Pilot 3 is the quickest, then 1, 4 and 2.
    const std::vector<double> pace = {1.10, 1.40, 0.95, 1.25};
    for (int frame = 0;
         frame < 60 * 60 && !(races[0]->Over() && races[1]->Over() && races[2]->Over() && races[3]->Over()); ++frame)
        FlyFrame(pace);

    const RaceStandings& first = races[0]->Standings();
    const int a1 = clients[0]->LocalPlayer().actorNumber;
    const int a2 = clients[1]->LocalPlayer().actorNumber;
    const int a3 = clients[2]->LocalPlayer().actorNumber;
    const int a4 = clients[3]->LocalPlayer().actorNumber;
    EXPECT_EQ(first.ResultOrder(), (std::vector<int>{a3, a1, a4, a2}));
    for (std::size_t i = 0; i < races.size(); ++i) {
        const RaceStandings& s = races[i]->Standings();
        EXPECT_TRUE(races[i]->Over()) << "client " << i;
        EXPECT_EQ(s.ResultOrder(), first.ResultOrder()) << "client " << i;
        EXPECT_EQ(races[i]->Refused(), 0) << "client " << i;
        for (const int actor : first.ResultOrder()) {
            ASSERT_TRUE(s.TotalTime(actor)) << "client " << i << ", actor " << actor;
            EXPECT_EQ(*s.TotalTime(actor), *first.TotalTime(actor)) << "client " << i << ", actor " << actor;
            EXPECT_EQ(*s.BestLap(actor), *first.BestLap(actor)) << "client " << i << ", actor " << actor;
        }
    }
    // Ten passes at 0.95 s, timed to the frame the gate was flown in.
    EXPECT_NEAR(*first.TotalTime(a3), 10 * 0.95, 1.0 / 60 + 1e-9);
}

TEST_F(RaceRooms, APilotKilledMidRaceDropsOutAndTheRaceEndsForTheOthers) {
    Fill(4);
    ASSERT_TRUE(races[0]->StartCountdown());
    ASSERT_TRUE(world.StepUntil([&] { return AllBegun(); }));
    const std::vector<double> pace = {1.0, 1.1, 1.2, 1.3};
    const int killed = clients[3]->LocalPlayer().actorNumber;
    for (int frame = 0; frame < 60 * 60 && races[3]->GatesPassed() < 4; ++frame) FlyFrame(pace);
    // Its process is gone: no goodbye, the link falls silent and the server times it out.
    world.network.Vanish(world.TransportOf(*clients[3]));
    gone.insert(3);
    for (int frame = 0; frame < 60 * 60 && !(races[0]->Over() && races[1]->Over() && races[2]->Over()); ++frame)
        FlyFrame(pace);
    for (std::size_t i = 0; i < 3; ++i) {
        const RaceStandings& s = races[i]->Standings();
        EXPECT_TRUE(races[i]->Over()) << "client " << i;
        EXPECT_EQ(s.PlaceOf(killed), 0) << "client " << i;
        EXPECT_EQ(s.ResultOrder().back(), killed) << "client " << i;
        EXPECT_EQ(s.ResultOrder(), races[0]->Standings().ResultOrder()) << "client " << i;
        // Everyone left finished well inside the minute after the first: the race ended when
        // the last of them did, not on the clock.
        EXPECT_TRUE(s.TotalTime(clients[2]->LocalPlayer().actorNumber)) << "client " << i;
    }
}

TEST_F(RaceRooms, WhenTheMasterGoesBeforeTheStartTheNextOneGivesIt) {
    Fill(3);
    clients[0]->LeaveRoom();
    ASSERT_TRUE(world.StepUntil([&] { return clients[1]->IsMasterClient(); }));
    EXPECT_FALSE(races[2]->StartCountdown());
    ASSERT_TRUE(races[1]->StartCountdown());
    ASSERT_TRUE(world.StepUntil([&] { return races[2]->Begun(); }));
    EXPECT_DOUBLE_EQ(races[2]->StartTime(), races[1]->StartTime());
    EXPECT_EQ(races[2]->Standings().RacingCount(), 2);
}

// A member that sends what no honest racer would: the server or the other clients refuse it,
// and the race goes on for everyone.
TEST_F(RaceRooms, WhatAHostileMemberSendsComesToNothing) {
    Fill(3);
    ASSERT_TRUE(races[0]->StartCountdown());
    ASSERT_TRUE(world.StepUntil([&] { return AllBegun(); }));
    ClientTransport& cheat = world.TransportOf(*clients[2]);
    const int cheater = clients[2]->LocalPlayer().actorNumber;
    const auto send = [&](const msg::ClientMessage& m, std::size_t tail = 0) {
        std::vector<std::uint8_t> bytes;
        msg::Encode(m, bytes);
        bytes.insert(bytes.end(), tail, 0);
        cheat.Send(Channel::Operations, bytes);
    };
    ASSERT_TRUE(world.StepUntil([&] { return races[2]->Racing(); }));
    const double now = clients[2]->ServiceTime();

    // A start of its own, a gate out of order: relayed, and refused by every client.
    send(msg::RaceProgress{0, now});
    send(msg::RaceProgress{5, now});
    world.Step(0.5);
    EXPECT_EQ(races[0]->Refused(), 2);
    EXPECT_EQ(races[1]->Refused(), 2);
    EXPECT_DOUBLE_EQ(races[1]->StartTime(), races[0]->StartTime());

    // A finish ten seconds in the future: the server, whose clock the race runs on, refuses it.
    const std::uint64_t rejectedBefore = world.Server().Counters().rejectedMessages;
    send(msg::RaceProgress{1, now + 10.0});
    // A message longer than its fields: not read at all.
    send(msg::RaceProgress{1, now}, 40);
    world.Step(0.5);
    EXPECT_EQ(races[0]->Refused(), 2);
    EXPECT_TRUE(races[0]->Standings().Find(cheater)->passes.empty());
    EXPECT_GT(world.Server().Counters().rejectedMessages, rejectedBefore);

    // A flood: the server relays a small burst and drops the rest.
    for (int i = 0; i < 200; ++i) send(msg::RaceProgress{7, clients[2]->ServiceTime()});
    world.Step(0.5);
    EXPECT_LE(races[0]->Refused(), 2 + 10);
    EXPECT_GE(races[0]->Refused(), 2 + 4);

    // The honest racers go on: their gates still count everywhere.
    const std::vector<double> pace = {1.0, 1.1, 100.0};
    gone.insert(2);
    for (int frame = 0; frame < 90 * 60 && !(races[0]->Over() && races[1]->Over()); ++frame) FlyFrame(pace);
    EXPECT_TRUE(races[0]->Standings().Finished(clients[0]->LocalPlayer().actorNumber));
    EXPECT_TRUE(races[1]->Standings().Finished(clients[1]->LocalPlayer().actorNumber));
    EXPECT_EQ(races[0]->Standings().ResultOrder(), races[1]->Standings().ResultOrder());
}

}  // namespace
}  // namespace qd::testing
