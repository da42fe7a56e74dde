// The room client fed whatever a server might send. The harness takes it along the road into a
// room to the stage the input names, with a listener that answers the way the game does, and
// then plays the input's script of arrivals, frames, dropped connections and the game's own
// calls. The client never crashes, every message it sends decodes, its clock stays a number and
// what its listeners are told agrees with what it holds: players ordered by actor number, no
// object of a room once it is left, every other member's object announced once before it goes.
//
// Input: [stage, one-process flag][reactions] and then events [kind][arg][length][bytes]:
//   kind % 6: 0 the bytes arrive on channel arg % 3; 1 a well-formed server message of kind
//   arg, its fields from the bytes; 2 a frame after arg * 10 ms; 3 the connection drops
//   (timed out if arg is odd); 4 the game calls operation arg, its values from the bytes;
//   5 a stream batch for the room's objects, their values from the bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ScriptedServer.h"

namespace {

using namespace qd;
using qd::fuzz::Bytes;

bool OrderedByActor(const std::vector<Player>& players) {
    for (std::size_t i = 1; i < players.size(); ++i) {
        if (players[i - 1].actorNumber >= players[i].actorNumber) return false;
    }
    return true;
}

// Calls back into the client as the game's scene does, and holds it to what it announced.
class GameListener : public ServiceListener {
public:
    enum Reaction : std::uint8_t {
        CreateWhenNoRoom = 1,    // the join button's fallback
        FlyOwnDrone = 2,         // instantiate after joining, stream every copy
        LeaveWhenShotDown = 4,   // a copy's read may leave the room
        DisconnectOnFire = 8,    // a copy's read may drop the connection
        ReconnectWhenLost = 16,  // the retry of the connection screen
        LeaveWhenOneGoes = 32,   // a battle that ends when a player leaves
        OddWrites = 64,          // own writes of no value or past the record limit
    };

    GameListener(RoomClient& client, std::uint8_t reactions) : client_(client), reactions_(reactions) {}

    void OnConnectedToMaster() override {
        QD_FUZZ_EXPECT(client_.State() == ClientState::ConnectedToMasterServer);
        ExpectRoomless();
    }
    void OnJoinRandomFailed(std::int16_t, const std::string&) override {
        QD_FUZZ_EXPECT(client_.IsConnectedAndReady());
        if (reactions_ & CreateWhenNoRoom) client_.CreateRoom({4, true, true, {}});
    }
    void OnCreateRoomFailed(std::int16_t, const std::string&) override {
        QD_FUZZ_EXPECT(client_.IsConnectedAndReady());
    }
    void OnJoinedRoom() override {
        QD_FUZZ_EXPECT(client_.InRoom() && client_.CurrentRoom());
        QD_FUZZ_EXPECT(known_.empty());
        QD_FUZZ_EXPECT(OrderedByActor(client_.PlayerList()));
        // The game makes its drone once the room's objects are all announced, not in the middle.
        if (reactions_ & FlyOwnDrone) flyPending_ = true;
    }
    void OnLeftRoom() override {
        QD_FUZZ_EXPECT(!client_.InRoom());
        ExpectRoomless();
    }
    void OnPlayerEnteredRoom(const Player& p) override {
        QD_FUZZ_EXPECT(client_.InRoom());
        QD_FUZZ_EXPECT(client_.FindPlayer(p.actorNumber));
        QD_FUZZ_EXPECT(OrderedByActor(client_.PlayerList()));
    }
    void OnPlayerLeftRoom(const Player& p) override {
        QD_FUZZ_EXPECT(!client_.FindPlayer(p.actorNumber));
        for (const auto& [id, owner] : known_) QD_FUZZ_EXPECT(owner != p.actorNumber);
        for (const NetworkedObject* o : client_.Objects()) QD_FUZZ_EXPECT(o->ownerActor != p.actorNumber);
        if ((reactions_ & LeaveWhenOneGoes) && client_.InRoom()) client_.LeaveRoom();
    }
    void OnRoomChanged() override { QD_FUZZ_EXPECT(client_.InRoom()); }
    void OnDisconnected(DisconnectCause) override {
        QD_FUZZ_EXPECT(client_.State() == ClientState::Disconnected);
        ExpectRoomless();
        if (reactions_ & ReconnectWhenLost) client_.Connect({"quadrift", "", fuzz::kNameAddress});
    }
    void OnObjectCreated(const NetworkedObject& o) override {
        QD_FUZZ_EXPECT(client_.InRoom());
        QD_FUZZ_EXPECT(!o.isMine);
        QD_FUZZ_EXPECT(!known_.count(o.id));
        const NetworkedObject* held = client_.FindObject(o.id);
        QD_FUZZ_EXPECT(held && held->ownerActor == o.ownerActor && !held->isMine);
        known_[o.id] = o.ownerActor;
        if (reactions_ & FlyOwnDrone) Watch(o.id);
    }
    void OnObjectRemoved(const NetworkedObject& o) override {
        QD_FUZZ_EXPECT(!client_.FindObject(o.id));
        if (!o.isMine) {
            QD_FUZZ_EXPECT(known_.count(o.id));
            known_.erase(o.id);
        }
    }

    // The client's objects and the announced ones agree once a call into it has returned.
    void ExpectAgreement() const {
        for (const auto& [id, owner] : known_) {
            const NetworkedObject* held = client_.FindObject(id);
            QD_FUZZ_EXPECT(held && held->ownerActor == owner);
        }
        for (const NetworkedObject* o : client_.Objects()) {
            if (o->isMine) {
                QD_FUZZ_EXPECT(o->ownerActor == client_.LocalPlayer().actorNumber);
            } else {
                QD_FUZZ_EXPECT(known_.count(o->id));
            }
        }
    }

    void FlyOne() {
        const NetworkedObject* own = client_.Instantiate(fuzz::kTemplate, {0, 1, 0, 0, 0, 0, 1});
        if (!own) return;
        const std::uint32_t id = own->id;
        const std::size_t length = (reactions_ & OddWrites) ? (id % 3 == 0 ? 0 : 300) : 32;
        client_.SetStreamObserver(id, [this, id, length](StateStream& stream, const MessageInfo& info) {
            QD_FUZZ_EXPECT(stream.IsWriting());
            QD_FUZZ_EXPECT(client_.InRoom());
            const NetworkedObject* o = client_.FindObject(id);
            QD_FUZZ_EXPECT(o && o->isMine && info.senderActor == client_.LocalPlayer().actorNumber);
            QD_FUZZ_EXPECT(std::isfinite(info.sentServerTime));
            for (std::size_t i = 0; i < length; ++i) stream.WriteBool(i % 2);
        });
    }

    // A copy's reader as the drone's: health, the firing flag, then whatever follows.
    void Watch(std::uint32_t id) {
        client_.SetStreamObserver(id, [this, id](StateStream& stream, const MessageInfo& info) {
            QD_FUZZ_EXPECT(stream.IsReading());
            QD_FUZZ_EXPECT(client_.InRoom());
            const NetworkedObject* o = client_.FindObject(id);
            QD_FUZZ_EXPECT(o && !o->isMine && info.senderActor == o->ownerActor);
            QD_FUZZ_EXPECT(std::isfinite(info.sentServerTime) && info.sentServerTime >= 0);
            const std::int32_t health = stream.ReadInt32();
            const bool firing = stream.ReadBool();
            float x, y, z;
            stream.ReadFloat3(x, y, z);
            if ((reactions_ & LeaveWhenShotDown) && stream.Ok() && health <= 0) client_.LeaveRoom();
            if ((reactions_ & DisconnectOnFire) && stream.Ok() && firing) client_.Disconnect();
        });
    }

    void AfterEvent() {
        if (flyPending_ && client_.InRoom()) FlyOne();
        flyPending_ = false;
    }

    const std::map<std::uint32_t, int>& Known() const { return known_; }

private:
    void ExpectRoomless() const {
        QD_FUZZ_EXPECT(known_.empty());
        QD_FUZZ_EXPECT(client_.Objects().empty());
        QD_FUZZ_EXPECT(client_.PlayerList().empty());
        QD_FUZZ_EXPECT(!client_.CurrentRoom());
    }

    RoomClient& client_;
    std::uint8_t reactions_;
    std::map<std::uint32_t, int> known_;  // other members' objects as announced: id to owner
    bool flyPending_ = false;
};

void ExpectConsistent(const RoomClient& client, const GameListener& listener) {
    const ClientState state = client.State();
    QD_FUZZ_EXPECT(OrderedByActor(client.PlayerList()));
    QD_FUZZ_EXPECT(client.InRoom() == (state == ClientState::Joined));
    QD_FUZZ_EXPECT(client.IsConnectedAndReady() == (state == ClientState::ConnectedToMasterServer));
    QD_FUZZ_EXPECT(client.IsConnected() == (state != ClientState::Disconnected));
    if (client.InRoom()) {
        QD_FUZZ_EXPECT(client.CurrentRoom());
        QD_FUZZ_EXPECT(client.CurrentRoom()->playerCount == static_cast<int>(client.PlayerList().size()));
    } else if (state != ClientState::Leaving) {
        // Leaving keeps the room until the server confirms; any other state has none.
        QD_FUZZ_EXPECT(!client.CurrentRoom() && client.PlayerList().empty() && client.Objects().empty());
        QD_FUZZ_EXPECT(listener.Known().empty());
    }
    QD_FUZZ_EXPECT(std::isfinite(client.ServiceTime()));
    QD_FUZZ_EXPECT(client.RoundTripMs() >= 0);
    listener.ExpectAgreement();
}

const char* const kAddresses[] = {
    fuzz::kNameAddress, fuzz::kMasterAddress, fuzz::kGameAddress, "elsewhere.test:9", "no port", ""};
const char* const kRegions[] = {"eu", "us", ""};

std::string Pick(FuzzedDataProvider& in, std::span<const char* const> from) {
    return from[in.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
}

std::uint32_t Actor(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange<std::uint32_t>(1, 6); }

// An object id: one the client holds, most of the time, or any in the actors' ranges.
std::uint32_t ObjectId(FuzzedDataProvider& in, const RoomClient& client) {
    const auto objects = client.Objects();
    if (!objects.empty() && in.ConsumeBool()) {
        return objects[in.ConsumeIntegralInRange<std::size_t>(0, objects.size() - 1)]->id;
    }
    return Actor(in) * 256 + in.ConsumeIntegralInRange<std::uint32_t>(0, 3);
}

// A server's clock: mostly near the road's, sometimes anything a double can hold.
double ServerTime(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(0, 1e6) : in.ConsumeFloatingPoint<double>();
}

msg::ServerMessage Plausible(std::uint8_t which, FuzzedDataProvider& in, const fuzz::ScriptedServer& server) {
    const RoomClient& client = server.client;
    switch (which % 15) {
        case 0: {
            msg::Welcome m =
                fuzz::ScriptedServer::Welcome(static_cast<ServerType>(in.ConsumeIntegralInRange(0, 2)), ServerTime(in));
            m.figures.rooms = in.ConsumeIntegralInRange(0, 100);
            return m;
        }
        case 1: {
            msg::RegionList m;
            const int n = in.ConsumeIntegralInRange(0, 3);
            for (int i = 0; i < n; ++i) m.regions.push_back({Pick(in, kRegions), Pick(in, kAddresses)});
            return m;
        }
        case 2: {
            msg::JoinGame m;
            m.address = Pick(in, kAddresses);
            m.room = "eu-" + std::to_string(in.ConsumeIntegralInRange(1, 3));
            m.created = in.ConsumeBool();
            return m;
        }
        case 3: {
            msg::OperationFailed m;
            const msg::Type operations[] = {msg::Type::JoinRandom, msg::Type::CreateRoom, msg::Type::EnterRoom,
                                            msg::Type::SetNickname};
            m.operation = operations[in.ConsumeIntegralInRange(0, 3)];
            m.code = in.ConsumeIntegral<std::int16_t>();
            m.message = "no";
            return m;
        }
        case 4: {
            msg::Joined m;
            m.actor = Actor(in);
            m.room = "eu-" + std::to_string(in.ConsumeIntegralInRange(1, 3));
            m.maxPlayers = in.ConsumeIntegral<std::uint8_t>();
            m.isOpen = in.ConsumeBool();
            m.streamPhase = in.ConsumeIntegral<std::uint8_t>();
            const int players = in.ConsumeIntegralInRange(0, 5);
            for (int i = 0; i < players; ++i) m.players.push_back(fuzz::Listed(Actor(in), "P"));
            const int objects = in.ConsumeIntegralInRange(0, 4);
            for (int i = 0; i < objects; ++i) m.objects.push_back(fuzz::ListedDrone(ObjectId(in, client), Actor(in)));
            return m;
        }
        case 5: {
            msg::PlayerEntered m;
            m.player = fuzz::Listed(Actor(in), in.ConsumeBool() ? "Bo" : "");
            return m;
        }
        case 6: {
            msg::PlayerLeft m;
            m.actor = Actor(in);
            return m;
        }
        case 7: {
            msg::PlayerChanged m;
            m.actor = Actor(in);
            m.nickname = "Dee";
            return m;
        }
        case 8: {
            msg::RoomChanged m;
            m.isOpen = in.ConsumeBool();
            m.isVisible = in.ConsumeBool();
            return m;
        }
        case 9: {
            msg::ObjectCreated m;
            m.object = fuzz::ListedDrone(ObjectId(in, client), Actor(in));
            return m;
        }
        case 10: {
            msg::ObjectRemoved m;
            m.id = ObjectId(in, client);
            return m;
        }
        case 11:
            return msg::Left{};
        case 12: {
            msg::RegionStats m;
            m.figures.players = in.ConsumeIntegralInRange(0, 1000);
            return m;
        }
        case 13: {
            const double sent = server.Transport().lastPing;
            return fuzz::ScriptedServer::PongTo(in.ConsumeBool() ? sent : sent - in.ConsumeFloatingPoint<double>(),
                                                ServerTime(in));
        }
        default: {
            msg::Goodbye m;
            m.code = in.ConsumeIntegral<std::int16_t>();
            m.message = "bye";
            return m;
        }
    }
}

Bytes StreamBatch(FuzzedDataProvider& in, const RoomClient& client) {
    Bytes batch;
    const auto base = in.ConsumeIntegral<std::uint32_t>();
    msg::BeginStreamRelay(batch, base);
    const int records = in.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < records && batch.size() < kMaxStreamBatchBytes - msg::MaxRecordBytes(kMaxStreamRecordBytes);
         ++i) {
        const std::uint32_t id = ObjectId(in, client);
        const std::uint32_t time = in.ConsumeBool() ? base + in.ConsumeIntegralInRange<std::uint32_t>(0, 200)
                                                    : in.ConsumeIntegral<std::uint32_t>();
        const Bytes values =
            in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, kMaxStreamRecordBytes));
        msg::AppendStreamRelay(batch, id, time, values);
    }
    return batch;
}

void Call(std::uint8_t which, FuzzedDataProvider& in, RoomClient& client, GameListener& listener) {
    switch (which % 13) {
        case 0:
            client.JoinRandomRoom();
            break;
        case 1:
            client.CreateRoom({in.ConsumeIntegral<std::uint8_t>(), in.ConsumeBool(), in.ConsumeBool(),
                               in.ConsumeRandomLengthString(80)});
            break;
        case 2:
            client.LeaveRoom();
            break;
        case 3:
            client.SetRoomOpen(in.ConsumeBool());
            break;
        case 4:
            client.SetRoomVisible(in.ConsumeBool());
            break;
        case 5:
            listener.FlyOne();
            break;
        case 6:
            client.Destroy(ObjectId(in, client));
            break;
        case 7:
            client.SetNickname(in.ConsumeRandomLengthString(120));
            break;
        case 8:
            client.RequestFigures();
            break;
        case 9:
            client.Disconnect();
            break;
        case 10:
            client.Connect({"quadrift", Pick(in, kRegions), Pick(in, kAddresses)});
            break;
        case 11: {
            const std::uint32_t id = ObjectId(in, client);
            if (in.ConsumeBool()) {
                client.SetStreamObserver(id, {});
            } else if (const NetworkedObject* o = client.FindObject(id); o && !o->isMine) {
                listener.Watch(id);
            }
            break;
        }
        default:
            client.SetSendRate(in.ConsumeIntegralInRange(-5, 200));
            client.SetSerializationRate(in.ConsumeIntegralInRange(-5, 200));
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto stage = static_cast<fuzz::Stage>(data[0] % fuzz::kStageCount);
    fuzz::ScriptedServer server((data[0] & 0x80) != 0);
    RoomClient& client = server.client;
    GameListener listener(client, data[1]);
    client.AddListener(&listener);
    client.SetNickname("Fuzz");
    QD_FUZZ_EXPECT(server.Reach(stage));
    ExpectConsistent(client, listener);
    listener.AfterEvent();

    fuzz::ScriptedTransport& transport = server.Transport();
    std::size_t at = 2;
    std::uint64_t events = 0;
    while (at + 3 <= size) {
        const std::uint8_t kind = data[at] % 6;
        const std::uint8_t arg = data[at + 1];
        const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
        const std::span<const std::uint8_t> bytes(data + at + 3, length);
        at += 3 + length;
        ++events;
        FuzzedDataProvider in(bytes.data(), bytes.size());
        switch (kind) {
            case 0:
                transport.Arrive(static_cast<Channel>(arg % kChannelCount), bytes);
                break;
            case 1: {
                const msg::ServerMessage m = Plausible(arg, in, server);
                transport.Arrive(m, std::holds_alternative<msg::Pong>(m) ? Channel::Clock : Channel::Operations);
                break;
            }
            case 2:
                server.Frame(arg * 0.01);
                break;
            case 3:
                transport.Drop(arg & 1);
                break;
            case 4:
                Call(arg, in, client, listener);
                break;
            default:
                transport.Arrive(Channel::Streams, StreamBatch(in, client));
                break;
        }
        ExpectConsistent(client, listener);
        listener.AfterEvent();
        // What one event can make the client send: a few replies, pings and stream batches.
        QD_FUZZ_EXPECT(transport.sends <= 64 * (events + 2));
    }
    server.Frame();
    ExpectConsistent(client, listener);
    client.RemoveListener(&listener);
    return 0;
}
