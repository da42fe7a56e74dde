// Whole online races of the game on Field, four players on one loopback room server: the race
// room found through the joining screens, the countdown on the pads, the gates flown, the
// results every client agrees on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle/BattleNet.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/race/RaceFlow.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/Text.h"
#include "race/RaceDriving.h"

namespace qd::testing {
namespace {

namespace E = AnalyticsEvents;

// Counts what one player's room client sends and receives, every channel together.
class CountingTransport : public ClientTransport, ClientTransportHandler {
public:
    explicit CountingTransport(std::unique_ptr<ClientTransport> inner) : inner_(std::move(inner)) {}
    bool Connect(const std::string& address) override { return inner_->Connect(address); }
    void Disconnect() override { inner_->Disconnect(); }
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override {
        sent += bytes.size();
        inner_->Send(channel, bytes);
    }
    void Flush() override { inner_->Flush(); }
    void Service(ClientTransportHandler& handler) override {
        handler_ = &handler;
        inner_->Service(*this);
    }
    bool CanReach(const std::string& address) const override { return inner_->CanReach(address); }
    void OnTransportConnected() override { handler_->OnTransportConnected(); }
    void OnTransportReceived(Channel channel, std::span<const std::uint8_t> bytes) override {
        received += bytes.size();
        handler_->OnTransportReceived(channel, bytes);
    }
    void OnTransportDisconnected(bool timedOut) override { handler_->OnTransportDisconnected(timedOut); }

    std::size_t sent = 0;
    std::size_t received = 0;

private:
    std::unique_ptr<ClientTransport> inner_;
    ClientTransportHandler* handler_ = nullptr;
};

struct RaceNet {
    BattleNet net;
    CountingTransport* counted = nullptr;
    explicit RaceNet(int n) {
        net.Add([this](std::unique_ptr<ClientTransport> inner) {
            auto counting = std::make_unique<CountingTransport>(std::move(inner));
            counted = counting.get();
            return counting;
        });
        for (int i = 1; i < n; ++i) net.Add();
        net.Frames(2);
    }
    bool JoinAll() {
        for (std::size_t i = 0; i < net.players.size(); ++i)
            if (!JoinRace(net, net.players[i], "Racer " + std::to_string(i + 1))) return false;
        return net.FramesUntil([&] {
            for (auto& p : net.players)
                if (!RaceOf(p).Race() || !RaceOf(p).Race()->Begun()) return false;
            return true;
        });
    }
    bool AllOver(std::size_t skip = SIZE_MAX) {
        for (std::size_t i = 0; i < net.players.size(); ++i) {
            if (i == skip) continue;
            const RaceRoom* r = RaceOf(net.players[i]).Race();
            if (!r || !r->Over()) return false;
        }
        return true;
    }
};

TEST(RaceGame, FourPlayersRaceAWholeRaceAndAgreeOnTheResults) {
    RaceNet race(4);
    ASSERT_TRUE(race.JoinAll());
    PlayerApp& ann = race.net.players[0];
    // On the pads with the motors off until the room's clock says go.
    EXPECT_FALSE(ann.game().permissionToFly);
    EXPECT_TRUE(Shown(RaceOf(ann).RaceBoard));
    EXPECT_EQ(RaceOf(ann).Race()->Standings().RacingCount(), 4);
    const std::vector<double> pace = {0.9, 1.3, 0.7, 1.1};
    for (std::size_t i = 0; i < 4; ++i) FlyGates(race.net.players[i], pace[i]);
    ASSERT_TRUE(race.net.FramesUntil([&] { return ann.game().permissionToFly; }, 5));
    EXPECT_TRUE(ann.events->Count(E::RaceStarted));
    // Each rival's drone with its pilot's name over it.
    std::vector<std::string> rivals;
    for (Transform* child : ann.scene().Find("Ghost drones")->GetTransform().Children()) {
        auto* drone = child->GetGameObject().GetComponent<DroneNetwork>();
        if (!drone || drone->IsMine()) continue;
        ASSERT_TRUE(drone->floatingPlayerUI);
        EXPECT_TRUE(drone->floatingPlayerUI->GetGameObject().IsActiveInHierarchy());
        rivals.push_back(drone->floatingPlayerUI->Nickname->GetText());
    }
    std::sort(rivals.begin(), rivals.end());
    EXPECT_EQ(rivals, (std::vector<std::string>{"Racer 2", "Racer 3", "Racer 4"}));
    ASSERT_TRUE(race.net.FramesUntil([&] { return RaceOf(ann).Race()->GatesPassed() >= 3; }, 10));
    // "place/racers", the lap of laps, the gap to the one ahead.
    EXPECT_NE(RaceOf(ann).OrderLine().find("/4"), std::string::npos) << RaceOf(ann).OrderLine();
    EXPECT_EQ(RaceOf(ann).RaceOrder->GetText(), RaceOf(ann).OrderLine());
    // What a racing client sends and receives, the drone's state stream with the rest: ten
    // seconds of four drones racing.
    const std::size_t sent = race.counted->sent, received = race.counted->received;
    race.net.Seconds(10);
    const double up = static_cast<double>(race.counted->sent - sent) / 10.0;
    const double down = static_cast<double>(race.counted->received - received) / 10.0;
    RecordProperty("bytes_sent_per_second", std::to_string(up));
    RecordProperty("bytes_received_per_second", std::to_string(down));
    std::printf("a racing client of four sends %.0f B/s and receives %.0f B/s\n", up, down);
    ASSERT_TRUE(race.net.FramesUntil([&] { return race.AllOver(); }, 120));

    const RaceStandings& first = RaceOf(ann).Race()->Standings();
    const auto order = first.ResultOrder();
    ASSERT_EQ(order.size(), 4U);
    // The quickest first: players 3, 1, 4, 2 by their actor numbers.
    std::vector<int> byPace;
    for (const std::size_t i : {2U, 0U, 3U, 1U})
        byPace.push_back(race.net.players[i].rooms().LocalPlayer().actorNumber);
    EXPECT_EQ(order, byPace);
    for (auto& p : race.net.players) {
        const RaceStandings& s = RaceOf(p).Race()->Standings();
        EXPECT_EQ(s.ResultOrder(), order);
        for (const int actor : order) {
            ASSERT_TRUE(s.TotalTime(actor));
            EXPECT_EQ(*s.TotalTime(actor), *first.TotalTime(actor));
            EXPECT_EQ(s.BestLap(actor), first.BestLap(actor));
        }
        EXPECT_TRUE(Shown(RaceOf(p).RaceResults));
        EXPECT_EQ(RaceOf(p).RaceResultsText->GetText(), RaceOf(ann).RaceResultsText->GetText());
        EXPECT_EQ(p.events->Count(E::RaceFinished), 1);
        EXPECT_EQ(p.events->Count(E::RaceResult), 1);
        EXPECT_EQ(RaceOf(p).Race()->Refused(), 0);
    }
    EXPECT_NE(RaceOf(ann).RaceResultsText->GetText().find("1. Racer 3"), std::string::npos)
        << RaceOf(ann).RaceResultsText->GetText();
    // Three laps of the map's default round Field's eight gates and the start line, each pass a
    // pace apart, timed to the frame it was flown in.
    const int gates = RaceOf(ann).Race()->Standings().GatesToFinish();
    EXPECT_EQ(gates, 25);
    EXPECT_GE(*first.TotalTime(order[0]), gates * 0.7);
    EXPECT_LE(*first.TotalTime(order[0]), gates * (0.7 + 1.0 / 60) + 1.0 / 60);
    // The laps flown went onto the course's leaderboard of each profile, as laps always do.
    for (auto& p : race.net.players) EXPECT_FALSE(p.courses().ActiveCourse()->Leaderboard().Entries().empty());

    // "Play again": out of this room and, under the same nickname, into the next race together,
    // pressed a moment apart as people do (pressed in the same frame, each would find no room
    // and make one of its own).
    const std::string before = ann.rooms().CurrentRoom()->name;
    for (auto& p : race.net.players) {
        RaceOf(p).PlayAgain();
        race.net.Seconds(0.5);
    }
    ASSERT_TRUE(race.net.FramesUntil(
        [&] {
            for (auto& p : race.net.players)
                if (!p.rooms().CurrentRoom() || p.rooms().CurrentRoom()->name == before || !RaceOf(p).Race() ||
                    !RaceOf(p).Race()->Begun())
                    return false;
            return true;
        },
        30));
    EXPECT_FALSE(Shown(RaceOf(ann).RaceResults));
    EXPECT_EQ(RaceOf(ann).Race()->Standings().RacingCount(), 4);
    EXPECT_EQ(RaceOf(ann).Race()->GatesPassed(), 0);
}

TEST(RaceGame, APlayerKilledMidRaceDropsOutAndTheRaceEndsForTheOthers) {
    RaceNet race(4);
    ASSERT_TRUE(race.JoinAll());
    const std::vector<double> pace = {0.8, 0.9, 1.0, 0.6};
    for (std::size_t i = 0; i < 4; ++i) FlyGates(race.net.players[i], pace[i]);
    PlayerApp& gone = race.net.players[3];
    const int goneActor = gone.rooms().LocalPlayer().actorNumber;
    ASSERT_TRUE(race.net.FramesUntil([&] { return RaceOf(gone).Race()->GatesPassed() >= 4; }, 20));
    race.net.Vanish(3);
    ASSERT_TRUE(race.net.FramesUntil([&] { return race.AllOver(3); }, 120));
    for (std::size_t i = 0; i < 3; ++i) {
        const RaceStandings& s = RaceOf(race.net.players[i]).Race()->Standings();
        EXPECT_EQ(s.PlaceOf(goneActor), 0);
        EXPECT_EQ(s.ResultOrder().back(), goneActor);
        EXPECT_EQ(s.ResultOrder(), RaceOf(race.net.players[0]).Race()->Standings().ResultOrder());
        EXPECT_TRUE(Shown(RaceOf(race.net.players[i]).RaceResults));
    }
}

// Race rooms are sought by the map and the course: a pilot looking for a battle on the same map
// never lands in one, nor a racer in a battle's room.
TEST(RaceGame, RacersAndBattlePilotsOfOneMapNeverMeet) {
    RaceNet race(2);
    PlayerApp& racer = race.net.players[0];
    PlayerApp& fighter = race.net.players[1];
    ASSERT_TRUE(JoinRace(race.net, racer, "Racer"));
    ASSERT_TRUE(JoinBattle(race.net, fighter, "Fighter"));
    race.net.Seconds(1);
    ASSERT_TRUE(racer.rooms().InRoom());
    ASSERT_TRUE(fighter.rooms().InRoom());
    EXPECT_NE(racer.rooms().CurrentRoom()->name, fighter.rooms().CurrentRoom()->name);
    EXPECT_EQ(racer.rooms().PlayerList().size(), 1U);
    EXPECT_EQ(fighter.rooms().PlayerList().size(), 1U);
    EXPECT_EQ(RaceFlow::RoomScene("Field", "Meadow Loop"), "Field race Meadow Loop");
}

// A crash mid-race puts the racer back at the last gate it passed, not on its pad, with the next
// gate lit, and the race goes on from there for everyone.
TEST(RaceGame, ACrashPutsTheRacerBackAtTheLastGatePassed) {
    RaceNet race(2);
    for (auto& p : race.net.players) p.joining().maxPlayers = 2;
    ASSERT_TRUE(race.JoinAll());
    PlayerApp& ann = race.net.players[0];
    FlyGates(ann, 0.5, 4);
    FlyGates(race.net.players[1], 0.5);
    ASSERT_TRUE(race.net.FramesUntil([&] { return RaceOf(ann).Race()->GatesPassed() == 4; }, 20));
    race.net.Seconds(0.5);
    RaceCourse& course = *ann.courses().ActiveCourse();
    ASSERT_EQ(course.NextGate(), 4);
    // What the crash countdown ends with.
    ann.game().ReturnToDrones();
    race.net.Frames(2);
    const std::vector<RaceGate*> gates = course.GetGameObject().GetComponentsInChildren<RaceGate>(true);
    const Vector3 gate = gates[3]->GetGameObject().GetTransform().GetPosition();
    const Vector3 at = ann.game().Drone->GetTransform().GetPosition();
    EXPECT_LT((at - gate).Magnitude(), 1.0f) << "at " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_EQ(course.NextGate(), 4);
    EXPECT_TRUE(gates[4]->IsLit());
    EXPECT_FALSE(gates[0]->IsLit());
    EXPECT_EQ(RaceOf(ann).Race()->GatesPassed(), 4);
    // On through the gate after: the fifth pass counts on both clients.
    FlyGates(ann, 0.5);
    ASSERT_TRUE(race.net.FramesUntil([&] { return RaceOf(ann).Race()->GatesPassed() >= 5; }, 5));
    const int actor = ann.rooms().LocalPlayer().actorNumber;
    ASSERT_TRUE(race.net.FramesUntil(
        [&] { return RaceOf(race.net.players[1]).Race()->Standings().Find(actor)->passes.size() >= 5; }, 5));
    EXPECT_EQ(RaceOf(race.net.players[1]).Race()->Refused(), 0);
}

}  // namespace
}  // namespace qd::testing
