#pragma once

#include <gtest/gtest.h>

#include "BattleNet.h"

namespace qd::testing {

// Every client's result, and a team that won on its clients lost on the others'.
template <class Net>
void ExpectResults(Net& net, Outcome teamA, Outcome teamB) {
    for (std::size_t i = 0; i < net.players.size(); ++i) {
        PlayerApp& p = net.players[i];
        EXPECT_EQ(TeamOf(p), i % 2 == 0 ? DroneNetwork::Team::A : DroneNetwork::Team::B) << "place " << i;
        EXPECT_EQ(ResultOf(p), i % 2 == 0 ? teamA : teamB) << "place " << i;
        EXPECT_EQ(Results(p), 1) << "one result, once: place " << i;
    }
}

}  // namespace qd::testing
