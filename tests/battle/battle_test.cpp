#include <gtest/gtest.h>

#include "BattleNet.h"

namespace qd::testing {
namespace {

DroneNetwork::Team TeamOf(PlayerApp& p) {
    GameObject* drone = p.game().Drone.Get();
    return drone->GetComponent<DroneNetwork>()->team;
}

TEST(Battle, AHunterWinsForItsTeamAndEveryClientAgrees) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4));
    Fly(net.players[0], Pilot::Hunter);
    for (int i = 1; i < 4; ++i) Fly(net.players[static_cast<std::size_t>(i)], Pilot::Hover);
    ASSERT_TRUE(net.FramesUntil([&] {
        for (auto& p : net.players)
            if (Results(p) == 0) return false;
        return true;
    }, 60));
    std::printf("clock %f\n", net.world.clock.Now());
    for (int i = 0; i < 4; ++i) {
        PlayerApp& p = net.players[static_cast<std::size_t>(i)];
        EXPECT_EQ(TeamOf(p), i % 2 == 0 ? DroneNetwork::Team::A : DroneNetwork::Team::B) << i;
        EXPECT_EQ(ResultOf(p), i % 2 == 0 ? Outcome::Won : Outcome::Lost) << i;
        EXPECT_EQ(Results(p), 1) << i;
    }
}

}  // namespace
}  // namespace qd::testing
