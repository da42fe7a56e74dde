// A random join among many rooms that it must pass over (hidden ones, rooms of other maps), in
// the memory directory and in Redis: with open rooms indexed by region, map and size, it costs
// the same among a hundred thousand rooms as among ten.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "server/MemoryDirectory.h"
#include "server/RedisDirectory.h"
#include "server/RoomServer.h"
#include "support/Processes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class OfferLink : public qd::ServerLink {
public:
    void Send(qd::PeerId peer, qd::Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel != qd::Channel::Operations) return;
        qd::msg::Fault fault;
        auto m = qd::msg::DecodeServerMessage(bytes, fault);
        if (!m) return;
        if (auto* offer = std::get_if<qd::msg::JoinGame>(&*m)) offers[peer] = *offer;
        if (std::holds_alternative<qd::msg::JoinGame>(*m) || std::holds_alternative<qd::msg::OperationFailed>(*m) ||
            std::holds_alternative<qd::msg::Joined>(*m)) {
            ++answers[peer];
        }
    }
    void Disconnect(qd::PeerId) override {}
    std::map<qd::PeerId, qd::msg::JoinGame> offers;
    std::map<qd::PeerId, int> answers;
};

template <typename M>
Bytes Op(const M& m) {
    Bytes out;
    qd::msg::Encode(qd::msg::ClientMessage{m}, out);
    return out;
}

// A server holding `rooms` rooms, each with its maker in it: all but the first hidden, or of
// another map. One iteration is one random join that finds the first.
void JoinAmong(benchmark::State& state, bool redis) {
    const int rooms = static_cast<int>(state.range(0));
    qd::SteadyClock clock;
    std::unique_ptr<qd::testing::RedisProcess> server;
    std::unique_ptr<qd::MemoryDirectory> memory;
    std::unique_ptr<qd::Directory> directory;
    if (redis) {
        server = std::make_unique<qd::testing::RedisProcess>();
        if (access("/usr/bin/redis-server", X_OK) != 0 || !server->Start()) {
            state.SkipWithError("redis-server is not installed (scripts/setup test brings it)");
            return;
        }
        directory = std::make_unique<qd::RedisDirectory>(
            qd::NetAddress{"127.0.0.1", static_cast<std::uint16_t>(server->port)}, clock);
    } else {
        memory = std::make_unique<qd::MemoryDirectory>(clock);
        directory = memory->Join();
    }
    qd::ServerConfig config;
    config.publicAddress = "bench:1";
    config.maxHeldSeatsPerSource = 0;
    config.maxRoomsPerSource = 0;
    config.unusedSeatsPerSource = 0;
    config.emptyRoomLifetime = 1e9;
    config.peerTimeout = 1e9;
    qd::RoomServer room(config, *directory, clock);
    OfferLink link;
    room.Attach(link);
    if (!room.Start()) {
        state.SkipWithError("the directory cannot be reached");
        return;
    }
    auto answered = [&](qd::PeerId p, int before) {
        while (link.answers[p] == before) room.Tick();
    };
    auto ask = [&](qd::PeerId p, const Bytes& bytes) {
        const int before = link.answers[p];
        room.OnPeerReceived(p, qd::Channel::Operations, bytes);
        answered(p, before);
    };
    const Bytes master = Op(qd::msg::Hello{"b", "1", qd::ServerType::MasterServer, "eu", ""});
    const Bytes game = Op(qd::msg::Hello{"b", "1", qd::ServerType::GameServer, "eu", ""});
    for (int r = 0; r < rooms; ++r) {
        const auto p = static_cast<qd::PeerId>(r + 1);
        room.OnPeerConnected(p, "maker:1");
        room.OnPeerReceived(p, qd::Channel::Operations, master);
        // Half the others hidden, half open rooms of another map: a join passes over all of them.
        const bool target = r == 0;
        const bool hidden = !target && r % 2 == 0;
        ask(p, Op(qd::msg::CreateRoom{{8, !hidden, true, {}}, target || hidden ? "Field" : "Canyon"}));
        room.OnPeerReceived(p, qd::Channel::Operations, game);
        ask(p, Op(qd::msg::EnterRoom{link.offers[p].room, link.offers[p].token, "m"}));
    }
    // Let everything reach the directory.
    for (int i = 0; i < 50; ++i) {
        room.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto joiner = static_cast<qd::PeerId>(rooms + 1);
    room.OnPeerConnected(joiner, "joiner:1");
    room.OnPeerReceived(joiner, qd::Channel::Operations, master);
    const Bytes join = Op(qd::msg::JoinRandom{"Field", 8});
    const std::string wanted = link.offers[1].room;
    for (auto _ : state) {
        // Each ask gives the last seat back first, so the room never fills.
        ask(joiner, join);
    }
    if (link.offers[joiner].room != wanted) state.SkipWithError("the join found another room");
    state.counters["rooms"] = rooms;
}

void BM_JoinRandomInMemory(benchmark::State& state) { JoinAmong(state, false); }
void BM_JoinRandomInRedis(benchmark::State& state) { JoinAmong(state, true); }
BENCHMARK(BM_JoinRandomInMemory)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinRandomInRedis)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
