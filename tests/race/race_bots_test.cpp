/*
 * Four bots race in this process against a loopback room server, all stepped by hand from one
 * clock, until each has seen the race begin and then end; the standings each bot holds are then
 * compared. The second test runs the built program instead and checks the exit code and exact
 * message when a bot race cannot be set up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/bots/Bot.h"
#include "battle/race/RaceFlow.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomClient.h"
#include "support/LoopbackWorld.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"

namespace qd::testing {
namespace {

// The frame length matches the 60 frames a second that `until` counts by, so change both together.
constexpr float kFrame = 1.0f / 60.0f;

// Null until the bot's active scene has a RaceFlow with a race in it, so the first wait checks for
// null before later code dereferences the result.
const RaceRoom* RaceOf(Bot& bot) {
    const RaceFlow* flow = bot.GetApp().GetActiveScene()->FindComponent<RaceFlow>();
    return flow ? flow->Race() : nullptr;
}

// Bots race as players do: into a race room of Field's course by its button, round the racing
// line through every gate, at the pace of their skill.
TEST(RaceBots, FourBotsRaceAWholeRaceRoundTheRacingLine) {
    LoopbackWorld world(11);
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < 4; ++i) {
        BotConfig config;
        config.nickname = "Bot " + std::to_string(i + 1);
        // Skills come out as 3, 2, 2, 1: bot 0 alone has the highest, which the winner check at
        // the end relies on.
        config.skill = i == 0 ? 3 : i == 3 ? 1 : 2;
        config.seed = 40 + static_cast<std::uint64_t>(i);
        config.content = std::string(QD_SOURCE_DIR) + "/content";
        config.map = "Field";
        config.service = LoopbackWorld::Settings();
        config.rooms = std::make_unique<RoomClient>(world.network.MakeClient(), world.clock);
        config.again = false;
        config.race = true;
        bots.push_back(std::make_unique<Bot>(std::move(config)));
    }
    // The clock moves first, so messages, servers and bots are all handled after the step to the
    // new time.
    const auto frame = [&] {
        world.clock.Advance(kFrame);
        world.network.Pump();
        for (auto& s : world.servers) s->Tick();
        for (auto& b : bots) b->Frame(kFrame);
    };
    // Seconds here are simulated: 60 allows 3600 frames, however long they really take. The
    // condition is tested before each frame and once more after the last.
    const auto until = [&](auto condition, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    };
    ASSERT_TRUE(until(
        [&] {
            for (auto& b : bots)
                if (!RaceOf(*b) || !RaceOf(*b)->Begun()) return false;
            return true;
        },
        60));
    EXPECT_EQ(RaceOf(*bots[0])->Standings().RacingCount(), 4);
    // Kept rather than asserted at once, so the times below are printed even when the race runs
    // out of its 400 seconds; a bot with no total time shows -1.00.
    const bool over = until(
        [&] {
            for (auto& b : bots)
                if (!RaceOf(*b)->Over()) return false;
            return true;
        },
        400);
    for (auto& b : bots) {
        const RaceRoom& r = *RaceOf(*b);
        const auto total = r.Standings().TotalTime(r.LocalActor());
        std::printf("%s (skill %d): %d gates, %.2f s\n", b->Nickname().c_str(), b->Pilot().Skill().level,
                    r.GatesPassed(), total.value_or(-1.0));
    }
    ASSERT_TRUE(over);
    const RaceStandings& first = RaceOf(*bots[0])->Standings();
    for (auto& b : bots) {
        const RaceStandings& s = RaceOf(*b)->Standings();
        EXPECT_EQ(s.ResultOrder(), first.ResultOrder());
        EXPECT_TRUE(s.TotalTime(RaceOf(*b)->LocalActor())) << b->Nickname() << " finished";
        EXPECT_EQ(RaceOf(*b)->Refused(), 0);
    }
    // The sharpest bot flies the line quickest.
    EXPECT_EQ(first.ResultOrder().front(), bots[0]->GetApp().GetRooms().LocalPlayer().actorNumber);
}

TEST(RaceBots, TheCommandLineRefusesARaceWithoutBotsOrWithoutACourse) {
    const RunResult alone = Quadrift("--race --seconds 1");
    EXPECT_EQ(alone.code, 2);
    EXPECT_EQ(alone.out, "quadrift: --race requires --bots\n");

    // Field with its course taken out.
    TempFolder folder("race-bots");
    const std::filesystem::path content = folder.Path() / "content";
    // The edit is made to a copy, leaving the source tree's content as it was.
    std::filesystem::copy(std::string(QD_SOURCE_DIR) + "/content", content, std::filesystem::copy_options::recursive);
    std::ifstream in(content / "maps" / "field.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The cut runs from one key up to the next, taking the comma between them too, so the JSON
    // stays well formed only while "cameras" directly follows "courses".
    const auto from = text.find("\"courses\"");
    const auto to = text.find("\"cameras\"");
    ASSERT_NE(from, std::string::npos);
    text.erase(from, to - from);
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the program reads it.
    std::ofstream(content / "maps" / "field.json") << text;
    const RunResult bare = Quadrift("--bots 1 --race --map Field --seconds 1 --content " + content.string());
    EXPECT_EQ(bare.code, 2);
    EXPECT_EQ(bare.out, "quadrift: the map \"Field\" has no course for bots to race\n");
}

}  // namespace
}  // namespace qd::testing
