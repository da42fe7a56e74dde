// The room service's hot paths in isolation: a room's round of stream writes through the server
// logic (decode, owner check, relay into each member's batch), and the codecs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/net/Clock.h"
#include "platform/net/Messages.h"
#include "platform/net/StreamBatch.h"
#include "server/MemoryDirectory.h"
#include "server/RoomServer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts what the server would put on the wire, and keeps the last offer so a peer can enter.
class CountingLink : public qd::ServerLink {
public:
    // Stream batches are only counted, so the measured loop pays little for the link. Operations
    // are decoded, because the offer in a JoinGame answer holds the room and token that the peer
    // must show to enter.
    void Send(qd::PeerId peer, qd::Channel channel, std::span<const std::uint8_t> bytes) override {
        if (channel == qd::Channel::Streams) {
            ++batches;
            streamBytes += bytes.size();
        }
        qd::msg::Fault fault;
        if (channel == qd::Channel::Operations) {
            if (auto m = qd::msg::DecodeServerMessage(bytes, fault);
                m && std::holds_alternative<qd::msg::JoinGame>(*m)) {
                offer[peer] = std::get<qd::msg::JoinGame>(*m);
            }
        }
    }
    void Disconnect(qd::PeerId) override {}
    std::uint64_t batches = 0;
    std::uint64_t streamBytes = 0;
    std::map<qd::PeerId, qd::msg::JoinGame> offer;
};

// Wraps one message in the ClientMessage variant and encodes it into a fresh buffer, as a client
// would send it.
template <typename M>
Bytes Op(const M& m) {
    Bytes out;
    qd::msg::Encode(qd::msg::ClientMessage{m}, out);
    return out;
}

// R rooms of 8 members, each member owning one object: one iteration is one round of every
// member of every room writing 32 bytes.
void BM_ServerRelayRound(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    // Nothing below moves this clock on, so all rounds happen at the same server time.
    qd::ManualClock clock(1);
    qd::MemoryDirectory directory(clock);
    auto handle = directory.Join();
    qd::ServerConfig config;
    config.publicAddress = "bench:1";
    // Every member comes from the one source "bench".
    config.maxHeldSeatsPerSource = 0;
    config.maxRoomsPerSource = 0;
    config.unusedSeatsPerSource = 0;
    qd::RoomServer server(config, *handle, clock);
    CountingLink link;
    server.Attach(link);
    server.Start();
    std::vector<Bytes> writes;
    // Peers are numbered from 1 without gaps, in the order their writes are stored. The measured
    // loop relies on this: writes[i] is sent as peer i + 1.
    qd::PeerId next = 1;
    for (int r = 0; r < rooms; ++r) {
        for (int m = 0; m < 8; ++m) {
            const qd::PeerId p = next++;
            server.OnPeerConnected(p, "bench");
            // A peer goes through both roles on one connection: it greets the master, creates or
            // joins a room, greets again as to a game server, then enters with the offer it was
            // given. The order matters, since the offer must have reached the link before it is
            // read.
            server.OnPeerReceived(p, qd::Channel::Operations,
                                  Op(qd::msg::Hello{"b", "1", qd::ServerType::MasterServer, "eu", ""}));
            // The first of every eight creates the room and the other seven join at random. A room
            // gets all its members before the next is created, so the newest room is the one with
            // places left.
            server.OnPeerReceived(p, qd::Channel::Operations,
                                  m == 0 ? Op(qd::msg::CreateRoom{{8, true, true, {}}}) : Op(qd::msg::JoinRandom{}));
            server.OnPeerReceived(p, qd::Channel::Operations,
                                  Op(qd::msg::Hello{"b", "1", qd::ServerType::GameServer, "eu", ""}));
            const auto& o = link.offer[p];
            server.OnPeerReceived(p, qd::Channel::Operations, Op(qd::msg::EnterRoom{o.room, o.token, "b"}));
            // The object's number carries its owner's number in the room, counted from 1, above
            // the low 8 bits: member 0 gets 257 and member 7 gets 2049. The numbers repeat from
            // room to room.
            const std::uint32_t id = static_cast<std::uint32_t>(m + 1) * 256 + 1;
            server.OnPeerReceived(p, qd::Channel::Operations, Op(qd::msg::CreateObject{id, "Racing Drone", {}}));
            Bytes batch;
            // The batch is encoded once here, so the timed loop measures the server and not the
            // client's encoding.
            qd::msg::BeginStreamWrites(batch);
            qd::msg::AppendStreamWrite(batch, id, 1000, Bytes(32, 7));
            writes.push_back(batch);
        }
    }
    // Drops whatever was counted while the rooms filled, so the counters below cover the measured
    // rounds alone.
    link.batches = link.streamBytes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < writes.size(); ++i) {
            server.OnPeerReceived(static_cast<qd::PeerId>(i + 1), qd::Channel::Streams, writes[i]);
        }
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["writes/s"] =
        benchmark::Counter(rounds * static_cast<double>(writes.size()), benchmark::Counter::kIsRate);
    // A write goes to the seven other members, so one room's round of 8 writes makes 56
    // deliveries. The headers of the batches are shared out among them.
    state.counters["relay bytes per delivered write"] =
        static_cast<double>(link.streamBytes) / (rounds * static_cast<double>(writes.size()) * 7);
    // Shows how well writes are gathered: in one room, 8 batches a round would read as 1, while a
    // batch for each of the 56 deliveries would read as 7.
    state.counters["batches per member per round"] =
        static_cast<double>(link.batches) / (rounds * static_cast<double>(writes.size()));
}
// One room is 8 writes per iteration and 400 rooms are 3200, so compare the writes/s of the two,
// not their time per iteration.
BENCHMARK(BM_ServerRelayRound)->Arg(1)->Arg(400);

// Decodes what one member of a full room gets when the seven others have each written once. The
// records vector lives outside the loop, so its storage can be used again from one pass to the
// next.
void BM_DecodeRelayBatch(benchmark::State& state) {
    Bytes batch;
    qd::msg::BeginStreamRelay(batch, 1000);
    for (std::uint32_t m = 1; m <= 7; ++m) qd::msg::AppendStreamRelay(batch, m * 256 + 1, 1000 + m, Bytes(32, 1));
    std::vector<qd::msg::StreamRecord> records;
    qd::msg::Fault fault;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qd::msg::DecodeStreamRelay(batch, records, fault));
    }
    state.counters["batch bytes"] = static_cast<double>(batch.size());
}
BENCHMARK(BM_DecodeRelayBatch);

// Decodes the answer to entering a full room: eight players, each owning one object numbered as in
// the relay benchmark. Encoding happens once, before the timing starts.
void BM_DecodeJoined(benchmark::State& state) {
    qd::msg::Joined joined{8, "eu-abcdef-12", 8, true, true, 3, {}, {}};
    for (std::uint32_t a = 1; a <= 8; ++a) {
        joined.players.push_back({a, "0123456789abcdef", "Player " + std::to_string(a)});
        joined.objects.push_back({a * 256 + 1, a, "Racing Drone", {}});
    }
    Bytes bytes;
    qd::msg::Encode(qd::msg::ServerMessage{joined}, bytes);
    qd::msg::Fault fault;
    for (auto _ : state) benchmark::DoNotOptimize(qd::msg::DecodeServerMessage(bytes, fault));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeJoined);

}  // namespace
