#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Text.h"
#include "race/RaceDriving.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayShelf.h"
#include "support/GameFixture.h"

namespace qd::testing {
namespace {

class ReplayOnlineRace : public GameFixture {
protected:
    ReplayPlayer* Player() { return scene().FindComponent<ReplayPlayer>(); }
    RaceFlow& Race() { return *scene().Find("Canvas")->GetComponent<RaceFlow>(); }
    // The player's clock set to a moment and held there while the screens catch up.
    void At(std::int64_t timeUs) {
        Player()->SetPaused(true);
        Player()->Seek(static_cast<double>(timeUs) * 1e-6);
        Frames(1);
    }
};

int Count(const Replay& r, ReplayEvent::Kind kind) {
    int n = 0;
    for (const ReplayEvent& e : r.events) n += e.kind == kind ? 1 : 0;
    return n;
}

// Four games race a whole race on Field on a loopback room server, the first of them
// recording; the replay, read back from its file's bytes and played in another game, shows the
// order line as it was at each moment and, at the end, the same results.
TEST_F(ReplayOnlineRace, ARecordedRaceReplaysToTheSameResults) {
    Replay recorded;
    // What the recording game's order display read, by the recording's clock.
    std::vector<std::pair<std::int64_t, std::string>> lines;
    std::string results;
    std::int64_t resultsAt = 0;
    {
        BattleNet net;
        for (int i = 0; i < 4; ++i) net.Add();
        net.Frames(2);
        for (std::size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(JoinRace(net, net.players[i], "Racer " + std::to_string(i + 1)));
        ASSERT_TRUE(net.FramesUntil([&] {
            for (auto& p : net.players)
                if (!RaceOf(p).Race() || !RaceOf(p).Race()->Begun()) return false;
            return true;
        }));
        const std::vector<double> pace = {1.1, 1.3, 0.7, 0.9};
        for (std::size_t i = 0; i < 4; ++i) FlyGates(net.players[i], pace[i]);
        PlayerApp& ann = net.players[0];
        const auto* recorder = ann.scene().FindComponent<ReplayRecorder>();
        ASSERT_TRUE(recorder);
        auto over = [&] {
            for (auto& p : net.players)
                if (!RaceOf(p).Race() || !RaceOf(p).Race()->Over()) return false;
            return true;
        };
        for (int frame = 0; frame < 120 * 60 && !over(); ++frame) {
            net.Frames(1);
            if (frame % 47 == 0 && Shown(RaceOf(ann).RaceBoard) && ann.game().permissionToFly)
                lines.emplace_back(recorder->Recording().lengthUs, RaceOf(ann).RaceOrder->GetText());
        }
        ASSERT_TRUE(over());
        net.Frames(1);
        ASSERT_TRUE(Shown(RaceOf(ann).RaceResults));
        results = RaceOf(ann).RaceResultsText->GetText();
        net.Frames(10);
        recorded = ReplayFile::Decode(ReplayFile::Encode(recorder->Recording()));
    }
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(Count(recorded, ReplayEvent::Kind::RaceStart), 1);
    ASSERT_EQ(Count(recorded, ReplayEvent::Kind::RaceOver), 1);
    EXPECT_EQ(Count(recorded, ReplayEvent::Kind::RaceResult), 4);
    EXPECT_EQ(Count(recorded, ReplayEvent::Kind::RaceBestLap), 4);
    EXPECT_EQ(recorded.pilots.size(), 4u);
    for (const ReplayEvent& e : recorded.events)
        if (e.kind == ReplayEvent::Kind::RaceOver) resultsAt = e.timeUs;
    // The quickest first, each with its total and best lap.
    EXPECT_EQ(results.find("1. Racer 3"), 0u) << results;
    EXPECT_NE(results.find("4. Racer 2"), std::string::npos) << results;

    ReplayShelf::Of(app).playing = std::make_shared<Replay>(recorded);
    Start("Field");
    Frames(2);
    ASSERT_TRUE(Player());
    for (const auto& [at, line] : lines) {
        At(at);
        EXPECT_TRUE(Shown(Race().RaceBoard)) << at;
        EXPECT_EQ(TextOf(Race().RaceOrder), line) << at;
        EXPECT_FALSE(Shown(Race().RaceResults)) << at;
    }
    At(resultsAt);
    EXPECT_FALSE(Shown(Race().RaceBoard));
    ASSERT_TRUE(Shown(Race().RaceResults));
    EXPECT_EQ(TextOf(Race().RaceResultsText), results);
    // Only looked at: nothing on it joins a room.
    EXPECT_FALSE(Shown(scene().Find("RaceResults PlayAgain")));
    // Back before the end, the results go again.
    At(resultsAt - 500'000);
    EXPECT_FALSE(Shown(Race().RaceResults));
    EXPECT_TRUE(Shown(Race().RaceBoard));
}

}  // namespace
}  // namespace qd::testing
