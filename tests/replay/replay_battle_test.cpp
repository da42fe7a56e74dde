#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "battle/BattleExpect.h"
#include "battle/bots/Bot.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayShelf.h"
#include "support/GameFixture.h"

namespace qd::testing {
namespace {

class ReplayBattle : public GameFixture {
protected:
    ReplayPlayer* Player() { return scene().FindComponent<ReplayPlayer>(); }
};

int Count(const Replay& r, ReplayEvent::Kind kind) {
    int n = 0;
    for (const ReplayEvent& e : r.events) n += e.kind == kind ? 1 : 0;
    return n;
}

// A battle of four on a loopback room server, as the winning hunter's game recorded it, read
// back from its file's bytes and played in another game: the same result comes up at its
// moment, and the others' drones are where the hunter saw them.
TEST_F(ReplayBattle, ARecordedBattleReplaysToTheSameResult) {
    Replay recorded;
    {
        BattleNet net;
        ASSERT_TRUE(net.StartBattle(4));
        Fly(net.players[0], Pilot::Hunter);
        for (std::size_t i = 1; i < 4; ++i) Fly(net.players[i], Pilot::Hover);
        net.Frames(2);
        // Watching would leave the battle: neither way to the replays is there meanwhile.
        EXPECT_FALSE(net.players[0].scene().Find("Replays Button")->IsActiveSelf());
        EXPECT_FALSE(net.players[0].scene().Find("Pause Replays Button")->IsActiveSelf());
        ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 60));
        ASSERT_EQ(ResultOf(net.players[0]), Outcome::Won);
        net.Frames(10);
        const auto* recorder = net.players[0].scene().FindComponent<ReplayRecorder>();
        ASSERT_TRUE(recorder);
        recorded = ReplayFile::Decode(ReplayFile::Encode(recorder->Recording()));
    }
    EXPECT_EQ(Count(recorded, ReplayEvent::Kind::BattleStart), 1);
    ASSERT_EQ(Count(recorded, ReplayEvent::Kind::BattleResult), 1);
    EXPECT_GE(Count(recorded, ReplayEvent::Kind::Hit), 2) << "the two enemies were shot down";
    ASSERT_EQ(recorded.drones.size(), 3u) << "the three other drones";
    // Listed by their pilots' nicknames, as the picker of the drone to watch shows them.
    EXPECT_EQ(std::set<std::string>(recorded.drones.begin(), recorded.drones.end()),
              (std::set<std::string>{"Pilot 1", "Pilot 2", "Pilot 3"}));
    std::set<std::uint16_t> sampled;
    for (const ReplaySample& s : recorded.samples) sampled.insert(s.drone);
    EXPECT_EQ(sampled.size(), 3u);
    std::int64_t resultAt = 0;
    for (const ReplayEvent& e : recorded.events)
        if (e.kind == ReplayEvent::Kind::BattleResult) {
            EXPECT_EQ(e.a, 0) << "won";
            resultAt = e.timeUs;
        }

    ReplayShelf::Of(app).playing = std::make_shared<Replay>(recorded);
    Start("Field");
    Frames(2);
    ReplayPlayer* player = Player();
    ASSERT_TRUE(player);
    EXPECT_FALSE(scene().FindComponent<ReplayRecorder>()) << "watching records nothing";
    player->Seek(static_cast<double>(resultAt) * 1e-6 - 0.5);
    EXPECT_EQ(player->BattleResult(), -1);
    player->Seek(static_cast<double>(resultAt) * 1e-6);
    EXPECT_EQ(player->BattleResult(), 0);

    // Half-way through the battle every other drone stands where its sample put it.
    const ReplaySample& mid = recorded.samples[recorded.samples.size() / 2];
    player->Seek(static_cast<double>(mid.timeUs) * 1e-6);
    const GameObject* figure = player->DroneObject(1 + mid.drone);
    ASSERT_TRUE(figure);
    EXPECT_LT(Vector3::Distance(figure->GetTransform().GetPosition(), mid.pose.Position()), 0.002f);
    const GameObject* own = player->DroneObject(0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own, game().Drone.Get());
}

// Two of the game's own bots fight it out on a loopback room server, one of them recording as a
// player's game would; its replay, read back from the file's bytes, ends in the result it had.
TEST_F(ReplayBattle, ABotBattleReplaysToTheResultItsRecorderHad) {
    LoopbackWorld world(3);
    auto bot = [&world](const std::string& nickname, std::uint64_t seed) {
        BotConfig config;
        config.nickname = nickname;
        config.seed = seed;
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.service = LoopbackWorld::Settings();
        config.rooms = std::make_unique<RoomClient>(world.network.MakeClient(), world.clock);
        config.again = false;
        return std::make_unique<Bot>(std::move(config));
    };
    std::unique_ptr<Bot> recording = bot("Bot 1", 5);
    std::unique_ptr<Bot> other = bot("Bot 2", 6);
    // Bots record nothing of their own: this one flies a player's scene, with its recorder.
    ReplayShelf::Of(recording->GetApp()).record = true;
    recording->GetApp().LoadScene("Field");
    std::optional<Bot::Outcome> outcome;
    recording->OnOutcome([&outcome](const Bot&, Bot::Outcome o) { outcome = o; });
    for (int i = 0; i < 180 * 60 && !outcome; ++i) {
        world.clock.Advance(kFrame);
        world.network.Pump();
        for (auto& s : world.servers) s->Tick();
        recording->Frame(kFrame);
        other->Frame(kFrame);
    }
    ASSERT_TRUE(outcome) << "the battle ends";
    for (int i = 0; i < 10; ++i) recording->Frame(kFrame);
    const auto* recorder = recording->GetApp().GetActiveScene()->FindComponent<ReplayRecorder>();
    ASSERT_TRUE(recorder);
    const Replay recorded = ReplayFile::Decode(ReplayFile::Encode(recorder->Recording()));
    ASSERT_EQ(recorded.drones.size(), 1u) << "the other bot's drone";
    EXPECT_FALSE(recorded.samples.empty());

    ReplayShelf::Of(app).playing = std::make_shared<Replay>(recorded);
    Start("Field");
    Frames(2);
    ReplayPlayer* player = Player();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->BattleResult(), -1);
    player->Seek(player->Length());
    const int expected = *outcome == Bot::Outcome::Won ? 0 : *outcome == Bot::Outcome::Lost ? 1 : 2;
    EXPECT_EQ(player->BattleResult(), expected);
}

}  // namespace
}  // namespace qd::testing
