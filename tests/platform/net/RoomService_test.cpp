/*
 * Runs room clients against a server on a simulated network, from connecting and matchmaking
 * through room membership, objects and streams to timeouts, clock sync and forged traffic. Tests
 * share one pattern: add clients to the LoopbackWorld, connect and join them, advance the world
 * with Step or StepUntil, then compare client state, listener logs and server counters. Requests
 * are answered only as the world is stepped, so a check made too early sees the old state. To send
 * what a RoomClient would not, tests write bytes straight to a transport, use a RawPeer, or
 * replace the server with one played by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/StreamBatch.h"
#include "support/LoopbackWorld.h"
#include "support/RawPeer.h"

namespace qd::testing {
namespace {

struct Reader {
    const RoomService* self = nullptr;  // when given, the lag of every read is kept
    std::vector<std::int32_t> values;
    std::vector<double> sentTimes;
    std::vector<double> lags;
    // The returned observer keeps a pointer to this Reader, so the Reader must stay alive and in
    // place while the world is stepped. Each read adds one value and one sent time at the same
    // index; lags stays empty unless self is set.
    StreamObserver Observer() {
        return [this](StateStream& s, const MessageInfo& info) {
            values.push_back(s.ReadInt32());
            sentTimes.push_back(info.sentServerTime);
            if (self) lags.push_back(self->ServiceTime() - info.sentServerTime);
        };
    }
};

// A server played by hand on the loopback network: it answers the road into a room as ours
// does, and tells the client of the room what the test put there, which ours never would.
struct HandServer : ServerEvents {
    // The single address stands for name server, master and game server alike, and the region list
    // and the join offer both lead back to it.
    static constexpr const char* kAddress = "loop:hand";

    // The network hands back the link and this struct only refers to it, so the world must outlive
    // the server.
    explicit HandServer(LoopbackWorld& world) : link(world.network.AttachServer(kAddress, *this)) {}

    // A new connection overwrites the last, so peer ends as the latest one, over which a test can
    // push messages the client never asked for.
    void OnPeerConnected(PeerId p, const std::string&) override { peer = p; }
    void OnPeerDisconnected(PeerId, bool) override {}
    void OnPeerReceived(PeerId p, Channel, std::span<const std::uint8_t> bytes) override {
        msg::Fault fault;
        const auto m = msg::DecodeClientMessage(bytes, fault);
        // Bytes that do not decode get no answer, and neither do message types without a branch
        // below.
        if (!m) return;
        if (const auto* hello = std::get_if<msg::Hello>(&*m)) {
            msg::Welcome welcome;
            // Echoing the role the client asked for lets this one server pass for each stage of
            // the road in turn.
            welcome.role = hello->role;
            welcome.userId = "u2";
            welcome.serverTime = serverTime;
            Send(p, welcome);
        } else if (std::holds_alternative<msg::GetRegions>(*m)) {
            msg::RegionList regions;
            regions.regions = {{"eu", kAddress}};
            Send(p, regions);
        } else if (std::holds_alternative<msg::JoinRandom>(*m)) {
            msg::JoinGame offer;
            offer.address = kAddress;
            offer.room = room.room;
            Send(p, offer);
        } else if (std::holds_alternative<msg::EnterRoom>(*m)) {
            // Sent exactly as the test filled it, with no check, so a contradictory player list
            // reaches the client unchanged.
            Send(p, room);
        } else if (const auto* ping = std::get_if<msg::Ping>(&*m)) {
            msg::Pong pong;
            pong.clientTime = ping->clientTime;
            // serverTime stays at 40 unless a test changes it, so this server's clock stands still
            // between pongs.
            pong.serverTime = serverTime;
            Send(p, pong, Channel::Clock);
        }
    }
    void Send(PeerId p, const msg::ServerMessage& m, Channel channel = Channel::Operations) {
        std::vector<std::uint8_t> bytes;
        msg::Encode(m, bytes);
        link.Send(p, channel, bytes);
    }
    // The user id follows from the actor number, so actor 2 becomes "u2", the same id the Welcome
    // gives the client.
    static msg::ListedPlayer Member(std::uint32_t actor, const std::string& nickname) {
        msg::ListedPlayer p;
        p.actor = actor;
        p.userId = "u" + std::to_string(actor);
        p.nickname = nickname;
        return p;
    }

    ServerLink& link;
    PeerId peer = 0;
    double serverTime = 40;
    msg::Joined room;
};

class RoomServiceTest : public ::testing::Test {
protected:
    // Advances the world in frames of 1/60 s and services the raw peer after each one. The peer's
    // transport is driven here by hand, so waits in tests with a RawPeer go through this and not
    // through a plain Step.
    void StepWith(RawPeer& raw, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            world.Step(1.0 / 60);
            raw.transport->Service(raw);
        }
    }

    // Adds a client and takes it all the way into a room. Clients joined one after another share a
    // room while it has places, and get actor numbers in the order of the calls. EXPECT is used
    // because a failing ASSERT returns without a value, which a function returning a reference
    // cannot do.
    RoomClient& Joined(const std::string& name, std::uint8_t max = 4) {
        RoomClient& c = world.AddClient(name);
        EXPECT_TRUE(world.Connect(c));
        EXPECT_TRUE(world.JoinOrCreate(c, max));
        return c;
    }

    // GoogleTest builds a new fixture for each test, so rooms, counters and actor numbers start
    // afresh every time.
    LoopbackWorld world;
};

TEST_F(RoomServiceTest, ConnectsThroughTheNameServerToTheRegionsMaster) {
    RoomClient& c = world.AddClient("Ann");
    ListenerLog log;
    c.AddListener(&log);
    EXPECT_EQ(c.State(), ClientState::Disconnected);
    ASSERT_TRUE(c.Connect(LoopbackWorld::Settings("jp")));
    EXPECT_FALSE(c.Connect(LoopbackWorld::Settings("jp"))) << "a second connect while one is under way";
    ASSERT_TRUE(world.StepUntil([&] { return c.IsConnectedAndReady(); }));
    EXPECT_EQ(c.Server(), ServerType::MasterServer);
    EXPECT_EQ(c.CurrentRegion(), "jp");
    EXPECT_FALSE(c.LocalPlayer().userId.empty());
    // The whole log is compared, so the stop at the name server on the way must not reach
    // listeners as an event.
    EXPECT_EQ(log.lines, std::vector<std::string>{"connected to master"});
    EXPECT_GT(c.ServiceTime(), 0);
    // The region statistics screen goes round the regions: disconnect, connect to the next.
    c.Disconnect();
    EXPECT_EQ(c.State(), ClientState::Disconnected);
    EXPECT_TRUE(log.Has("disconnected " + std::to_string(static_cast<int>(DisconnectCause::ClientRequest))));
    ASSERT_TRUE(c.Connect(LoopbackWorld::Settings("usw")));
    ASSERT_TRUE(world.StepUntil([&] { return c.IsConnectedAndReady(); }));
    EXPECT_EQ(c.CurrentRegion(), "usw");
}

TEST_F(RoomServiceTest, AnUnreachableServerOrRegionEndsInADisconnect) {
    RoomClient& lost = world.AddClient();
    ListenerLog log;
    lost.AddListener(&log);
    // No server is attached at this address. The wait below runs one second past kConnectTimeout
    // to give the client time to give up by itself.
    lost.Connect({"app", "eu", "loop:nobody"});
    ASSERT_TRUE(world.StepUntil([&] { return !lost.IsConnected(); }, RoomClient::kConnectTimeout + 1));
    EXPECT_EQ(lost.LastDisconnectCause(), DisconnectCause::ServerUnreachable);

    RoomClient& nowhere = world.AddClient();
    // Here the name server does answer but has no such region, so the cause must differ from that
    // of an unreachable server.
    nowhere.Connect(LoopbackWorld::Settings("mars"));
    ASSERT_TRUE(world.StepUntil([&] { return !nowhere.IsConnected(); }));
    EXPECT_EQ(nowhere.LastDisconnectCause(), DisconnectCause::RegionNotServed);
}

TEST_F(RoomServiceTest, AnotherGameVersionIsTurnedAway) {
    RoomClient& c = world.AddClient();
    // Set before Connect, so that the greeting already carries the other version.
    c.SetGameVersion("2");
    c.Connect(LoopbackWorld::Settings());
    ASSERT_TRUE(world.StepUntil([&] { return !c.IsConnected(); }));
    EXPECT_EQ(c.LastDisconnectCause(), DisconnectCause::RejectedByServer);
}

TEST_F(RoomServiceTest, JoinRandomFailsWithACodeWhenNoRoomIsOpen) {
    RoomClient& c = world.AddClient();
    ASSERT_TRUE(world.Connect(c));
    ListenerLog log;
    c.AddListener(&log);
    // True means only that the request went out; the refusal arrives later through the listener.
    ASSERT_TRUE(c.JoinRandomRoom());
    world.Step(0.5);
    EXPECT_EQ(log.lines, std::vector<std::string>{"join random failed " +
                                                  std::to_string(static_cast<int>(msg::Code::NoRoomFound))});
    // A failed join leaves the client on the master server, free to try again.
    EXPECT_TRUE(c.IsConnectedAndReady());
}

TEST_F(RoomServiceTest, EveryMemberSeesTheSamePlayerListOrderedByActorNumber) {
    std::vector<RoomClient*> room;
    // Pointers are kept while further clients are added, so AddClient must not move the earlier
    // ones.
    for (const char* name : {"Ann", "Bo", "Cy", "Di"}) room.push_back(&Joined(name));
    // The first to join still have to hear about the later ones before the lists can agree.
    world.Step(0.5);
    for (RoomClient* c : room) {
        const auto& list = c->PlayerList();
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(c->CurrentRoom()->playerCount, 4);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& theirs = room[i]->LocalPlayer();
            // Numbers start at 1 in joining order, so index 2 must be actor 3, "Cy", in all four
            // lists.
            EXPECT_EQ(list[i].actorNumber, static_cast<int>(i) + 1);
            EXPECT_EQ(list[i].userId, theirs.userId);
            EXPECT_EQ(list[i].nickname, theirs.nickname);
            EXPECT_EQ(list[i].isLocal, room[i] == c);
        }
    }
    EXPECT_TRUE(room[0]->IsMasterClient());
    EXPECT_FALSE(room[1]->IsMasterClient());
}

TEST_F(RoomServiceTest, TheMasterClientPassesOnWhenItLeavesAndActorNumbersAreNotReused) {
    RoomClient& a = Joined("Ann");
    RoomClient& b = Joined("Bo");
    RoomClient& c = Joined("Cy");
    ListenerLog log;
    c.AddListener(&log);
    ASSERT_TRUE(a.LeaveRoom());
    ASSERT_TRUE(world.StepUntil([&] { return c.PlayerList().size() == 2; }));
    EXPECT_TRUE(log.Has("player left 1"));
    // Ann was actor 1, so the role passes to Bo, actor 2, the lowest number left.
    EXPECT_EQ(c.MasterClientActor(), 2);
    EXPECT_TRUE(b.IsMasterClient());
    EXPECT_FALSE(c.SetRoomOpen(false)) << "only the master client closes the room";
    // The one who left comes back as a new actor.
    ASSERT_TRUE(world.StepUntil([&] { return a.IsConnectedAndReady(); }));
    ASSERT_TRUE(world.JoinOrCreate(a));
    // Actors 1 to 3 have been handed out in this room, so the returning player gets 4 and the
    // freed 1 stays unused.
    EXPECT_EQ(a.LocalPlayer().actorNumber, 4);
    EXPECT_EQ(a.PlayerList().front().actorNumber, 2);
}

TEST_F(RoomServiceTest, JoinRandomTakesTheOldestOpenRoomWithAPlace) {
    // Three rooms made one after the other, each by a player who found none open.
    RoomClient& first = world.AddClient("First");
    RoomClient& second = world.AddClient("Second");
    RoomClient& third = world.AddClient("Third");
    for (RoomClient* c : {&first, &second, &third}) {
        ASSERT_TRUE(world.Connect(*c));
        ASSERT_TRUE(c->CreateRoom({2, true, true, {}}));
        // Waiting for each room before making the next fixes their order of age, which the rest of
        // the test relies on.
        ASSERT_TRUE(world.StepUntil([&] { return c->InRoom(); }));
    }
    // With the first room closed, the second becomes the oldest open one.
    ASSERT_TRUE(first.SetRoomOpen(false));
    world.Step(0.2);
    // Two players arriving together both end in the oldest open room, which then is full.
    RoomClient& x = world.AddClient("X");
    RoomClient& y = world.AddClient("Y");
    ASSERT_TRUE(world.Connect(x));
    ASSERT_TRUE(world.Connect(y));
    ListenerLog yLog;
    y.AddListener(&yLog);
    // Both requests go out with no step in between. The second room has one place beside its
    // creator, so the server must count it as taken once it is offered to X, even before X has
    // entered, or Y would be sent there too.
    x.JoinRandomRoom();
    y.JoinRandomRoom();
    // Also stops when Y is refused, so that a failure shows in the checks below and not as a long
    // wait.
    world.StepUntil([&] { return x.InRoom() && (y.InRoom() || yLog.Has("join random failed 1")); });
    ASSERT_TRUE(x.InRoom());
    EXPECT_EQ(x.CurrentRoom()->name, second.CurrentRoom()->name);
    ASSERT_TRUE(y.InRoom()) << "the third room still has a place";
    EXPECT_EQ(y.CurrentRoom()->name, third.CurrentRoom()->name);
    EXPECT_EQ(first.CurrentRoom()->playerCount, 1);
}

TEST_F(RoomServiceTest, ClosedAndFullRoomsTakeNoJoins) {
    RoomClient& a = Joined("Ann", 2);
    RoomClient& b = Joined("Bo", 2);
    EXPECT_EQ(a.CurrentRoom()->name, b.CurrentRoom()->name);
    RoomClient& late = world.AddClient("Late");
    ASSERT_TRUE(world.Connect(late));
    ListenerLog log;
    late.AddListener(&log);
    late.JoinRandomRoom();
    world.Step(0.5);
    EXPECT_TRUE(log.Has("join random failed 1")) << "the room is full";

    // With Bo gone there is a free place again, so the refusal that follows can come only from the
    // closed flag.
    ASSERT_TRUE(b.LeaveRoom());
    ASSERT_TRUE(world.StepUntil([&] { return a.CurrentRoom()->playerCount == 1; }));
    ASSERT_TRUE(a.SetRoomOpen(false));
    world.Step(0.3);
    EXPECT_FALSE(a.CurrentRoom()->isOpen);
    // Without this the refusal logged for the full room would satisfy the check for the closed
    // one.
    log.lines.clear();
    late.JoinRandomRoom();
    world.Step(0.5);
    EXPECT_TRUE(log.Has("join random failed 1")) << "the room is closed";
    EXPECT_FALSE(late.InRoom());
}

TEST_F(RoomServiceTest, ObjectsReachEveryMemberAndGoWithTheirOwner) {
    RoomClient& a = Joined("Ann");
    RoomClient& b = Joined("Bo");
    ListenerLog bLog;
    b.AddListener(&bLog);
    // The object exists locally as soon as the call returns, with its id and owner set, before any
    // step has told the others.
    const NetworkedObject* drone = a.Instantiate("Racing Drone", {1, 2, 3, 0, 0, 0, 1});
    ASSERT_NE(drone, nullptr);
    EXPECT_TRUE(drone->isMine);
    EXPECT_EQ(drone->ownerActor, 1);
    // Copied out because the object goes when Ann leaves, and the pointer must not be used after
    // that.
    const std::uint32_t id = drone->id;
    world.Step(0.3);
    ASSERT_TRUE(bLog.Has("created " + std::to_string(id) + " Racing Drone"));
    const NetworkedObject* copy = b.FindObject(id);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isMine);
    EXPECT_EQ(copy->pose.pz, 3.0f);
    ASSERT_NE(b.FindPlayer(copy->ownerActor), nullptr);
    EXPECT_EQ(b.FindPlayer(copy->ownerActor)->nickname, "Ann");
    EXPECT_EQ(b.FindPlayer(copy->ownerActor)->userId, a.LocalPlayer().userId);

    // A later member gets the objects already there.
    RoomClient& c = world.AddClient("Cy");
    // Attached before connecting, since the existing objects are announced while the client enters
    // the room.
    ListenerLog cLog;
    c.AddListener(&cLog);
    ASSERT_TRUE(world.Connect(c));
    ASSERT_TRUE(world.JoinOrCreate(c));
    EXPECT_TRUE(cLog.Has("created " + std::to_string(id) + " Racing Drone"));

    // Attached just before leaving, so the first line in this log can only come from the
    // departure.
    ListenerLog aLog;
    a.AddListener(&aLog);
    ASSERT_TRUE(a.LeaveRoom());
    world.Step(0.5);
    EXPECT_EQ(b.FindObject(id), nullptr);
    EXPECT_EQ(c.FindObject(id), nullptr);
    EXPECT_TRUE(bLog.Has("removed " + std::to_string(id)));
    // Removal comes before the leave, so a roster rebuilt on the leave no longer sees it.
    const auto removed = std::find(bLog.lines.begin(), bLog.lines.end(), "removed " + std::to_string(id));
    const auto left = std::find(bLog.lines.begin(), bLog.lines.end(), "player left 1");
    EXPECT_LT(removed, left);
    // The leaver's own objects go too, with the room.
    EXPECT_EQ(aLog.lines.front(), "removed " + std::to_string(id));
    EXPECT_TRUE(aLog.Has("left"));
}

TEST_F(RoomServiceTest, StreamsCarryTheSendingTimeAndOnlyTheOwnersWrites) {
    RoomClient& a = Joined("Ann");
    RoomClient& b = Joined("Bo");
    const std::uint32_t id = a.Instantiate("Racing Drone", {})->id;
    std::int32_t n = 0;
    // The same call serves both directions: on the owner's side the observer writes, on other
    // members' side it reads. The counter rises by one per write, so the received numbers reveal
    // losses, repeats and reordering.
    a.SetStreamObserver(id, [&](StateStream& s, const MessageInfo&) { WriteNumberedState(s, ++n); });
    world.Step(0.3);
    Reader reader;
    b.SetStreamObserver(id, reader.Observer());
    world.Step(2.0);
    // 15 writes a second, each arriving once and in order.
    EXPECT_GE(reader.values.size(), 28u);
    EXPECT_TRUE(std::is_sorted(reader.values.begin(), reader.values.end()));
    EXPECT_NEAR(reader.sentTimes.back(), b.ServiceTime(), 0.1);

    // A member who writes for someone else's object is not relayed, and the server counts it.
    RoomClient& c = Joined("Cy");
    Reader cReader;
    c.SetStreamObserver(id, cReader.Observer());
    // The count is read beforehand because only the rise of one matters.
    const auto foreignBefore = world.Server().Counters().foreignWrites;
    std::vector<std::uint8_t> forged;
    msg::BeginStreamWrites(forged);
    const std::vector<std::uint8_t> values(32, 0xEE);
    msg::AppendStreamWrite(forged, id, 1, values);
    // Sent over Bo's own transport, past his RoomClient, as a changed client could do.
    world.TransportOf(b).Send(Channel::Streams, forged);
    world.Step(0.5);
    EXPECT_EQ(world.Server().Counters().foreignWrites, foreignBefore + 1);
    // Each byte of the forged state is 0xEE, so its first four read as this number in either byte
    // order.
    const auto forgedValue = static_cast<std::int32_t>(0xEEEEEEEE);
    EXPECT_EQ(std::count(cReader.values.begin(), cReader.values.end(), forgedValue), 0);
    EXPECT_FALSE(cReader.values.empty()) << "the owner's writes still flow";
    EXPECT_TRUE(b.InRoom()) << "a forged write is dropped, not punished";
}

TEST_F(RoomServiceTest, AVanishedMemberIsRemovedAfterTheTimeout) {
    RoomClient& a = Joined("Ann");
    RoomClient& b = Joined("Bo");
    const std::uint32_t id = b.Instantiate("Racing Drone", {})->id;
    world.Step(0.3);
    ASSERT_NE(a.FindObject(id), nullptr);
    ListenerLog log;
    a.AddListener(&log);
    // B's process is killed: no goodbye, nothing more on the wire.
    world.network.Vanish(world.TransportOf(b));
    // Stops one second short of the timeout. The wait below allows two more, so the removal must
    // fall within a second of the configured time on either side.
    world.Step(ServerConfig{}.peerTimeout - 1);
    EXPECT_EQ(a.PlayerList().size(), 2u) << "not before the timeout";
    ASSERT_TRUE(world.StepUntil([&] { return a.PlayerList().size() == 1; }, 2));
    EXPECT_EQ(a.FindObject(id), nullptr);
    EXPECT_TRUE(log.Has("removed " + std::to_string(id)));
    EXPECT_TRUE(log.Has("player left 2"));
    EXPECT_TRUE(a.IsMasterClient());
}

TEST_F(RoomServiceTest, ALossyLinkKeepsOperationsInOrderAndTheStreamFlowing) {
    // A fifth of the packets is lost each way, and each way takes 100 ms with up to 20 ms of
    // jitter.
    world.network.SetConditions({0.20, 0.100, 0.020, 0.02, 0.25});
    RoomClient& a = Joined("Ann", 8);
    RoomClient& b = Joined("Bo", 8);
    ASSERT_EQ(a.CurrentRoom()->name, b.CurrentRoom()->name);
    ListenerLog log;
    b.AddListener(&log);
    // Twenty objects made one after the other arrive in the order they were made.
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        // All twenty are created without a step in between, so many are in flight at once and a
        // lost one must hold back those after it.
        const auto* o = a.Instantiate("Obj" + std::to_string(i), {});
        ASSERT_NE(o, nullptr);
        expected.push_back("created " + std::to_string(o->id) + " Obj" + std::to_string(i));
    }
    const std::uint32_t id = a.Objects().front()->id;
    ASSERT_TRUE(world.StepUntil([&] { return b.FindObject(id) != nullptr; }));
    // Passing the client makes the reader record lags, measured on that client's own estimate of
    // the service time.
    Reader reader{&b};
    b.SetStreamObserver(id, reader.Observer());
    std::int32_t n = 0;
    a.SetStreamObserver(id, [&](StateStream& s, const MessageInfo&) { WriteNumberedState(s, ++n); });
    world.Step(10);
    std::vector<std::string> created;
    for (const auto& l : log.lines) {
        // Keeps only lines that begin with "created", as other events may be logged among them.
        if (l.rfind("created", 0) == 0) created.push_back(l);
    }
    EXPECT_EQ(created, expected);
    // Each way loses a fifth: about 0.8 × 0.8 of the writes arrive, never one older than the last.
    const double share = static_cast<double>(reader.values.size()) / n;
    EXPECT_GT(share, 0.5);
    EXPECT_LT(share, 0.8);
    EXPECT_TRUE(std::is_sorted(reader.values.begin(), reader.values.end()));
    // is_sorted lets equal neighbours pass, so repeats need a check of their own; in a sorted list
    // they always stand side by side.
    EXPECT_EQ(std::adjacent_find(reader.values.begin(), reader.values.end()), reader.values.end()) << "no duplicates";
    // A write is read about two one-way delays after it was made (up to the server and down),
    // never more than the jitter and a frame or two later.
    for (const double lag : reader.lags) {
        // Two delays of 100 ms less 20 ms of jitter each give 160 ms at the least, and 240 ms at
        // the most before frame time is added. The bounds leave some room around both.
        EXPECT_GT(lag, 0.14);
        EXPECT_LT(lag, 0.30);
    }
    EXPECT_TRUE(a.InRoom() && b.InRoom());
}

TEST_F(RoomServiceTest, TheClockEstimateConvergesOverADelayedLink) {
    world.network.SetConditions({0, 0.100, 0.020, 0, 0.25});
    // The client's own clock reads something else entirely, as another machine's would.
    ShiftedClock elsewhere(world.clock, -12345.678);
    RoomClient& c = world.AddClient("Ann", &elsewhere);
    world.Step(30);  // the server has been up for a while
    ASSERT_TRUE(world.Connect(c));
    double worst = 0;
    // Taken before the loop so that the very first frame is already held to the rule that time
    // does not run back.
    double last = c.ServiceTime();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Step(1.0 / 60);
        const double now = c.ServiceTime();
        EXPECT_GE(now, last) << "the service clock never runs backwards";
        last = now;
        // The error counts only after ten of the twenty seconds, once enough samples are in; the
        // check against running backwards applies from the start.
        if (frame > 60 * 10) worst = std::max(worst, std::abs(now - world.Server().ServiceTime()));
    }
    // Jitter of ±20 ms each way; the best of 16 samples is within a few milliseconds.
    EXPECT_LT(worst, 0.015);
    // Two one-way delays of 100 ms make the round trip.
    EXPECT_NEAR(c.RoundTripMs(), 200, 30);
}

TEST_F(RoomServiceTest, RegionFiguresCountRoomsAndPlayers) {
    Joined("Ann");
    Joined("Bo");
    RoomClient& idle = world.AddClient("Idle");
    ASSERT_TRUE(world.Connect(idle));
    RoomClient& tool = world.AddClient("Tool");
    ASSERT_TRUE(world.Connect(tool));
    // No step runs between the tool's connect and these reads, so they show the figures a client
    // already has on reaching the master server.
    const RegionFigures& f = tool.Figures();
    EXPECT_EQ(f.rooms, 1);
    EXPECT_EQ(f.playersInRooms, 2);
    EXPECT_EQ(f.playersOnMaster, 2) << "the idle player and the tool itself";
    // Two in the room and two on the master server.
    EXPECT_EQ(f.players, 4);
    // Another region is counted apart.
    RoomClient& far = world.AddClient();
    ASSERT_TRUE(world.Connect(far, "us"));
    EXPECT_EQ(far.Figures().rooms, 0);
    EXPECT_EQ(far.Figures().playersOnMaster, 1);
}

TEST_F(RoomServiceTest, APeerThatKeepsSendingGarbageIsDroppedAndNobodyElseNotices) {
    RoomClient& a = Joined("Ann");
    RoomClient& b = Joined("Bo");
    const std::uint32_t id = a.Instantiate("Racing Drone", {})->id;
    std::int32_t n = 0;
    a.SetStreamObserver(id, [&](StateStream& s, const MessageInfo&) { WriteNumberedState(s, ++n); });
    Reader reader;
    ASSERT_TRUE(world.StepUntil([&] { return b.FindObject(id) != nullptr; }));
    b.SetStreamObserver(id, reader.Observer());
    RoomClient& vandal = world.AddClient("Vandal");
    ASSERT_TRUE(world.Connect(vandal));
    world.Step(0.5);
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {}, {0xFF}, {1, 9, 9}, {static_cast<std::uint8_t>(msg::Type::SetNickname), 1, 200, 'x'}};
    // Twelve messages, so each of the four kinds is sent three times.
    for (int i = 0; i < 12; ++i) world.TransportOf(vandal).Send(Channel::Operations, garbage[i % garbage.size()]);
    ASSERT_TRUE(world.StepUntil([&] { return !vandal.IsConnected(); }, 3));
    EXPECT_EQ(vandal.LastDisconnectCause(), DisconnectCause::RejectedByServer);
    // At least 9 and not 12, since the server may drop the peer before it has read the last ones.
    EXPECT_GE(world.Server().Counters().rejectedMessages, 9u);
    EXPECT_EQ(world.Server().Counters().peersDropped, 1u);
    const std::size_t before = reader.values.size();
    world.Step(1);
    // One second brings about 15 writes, so more than ten shows that the stream did not stall.
    EXPECT_GT(reader.values.size(), before + 10) << "the room streams on";
    EXPECT_EQ(b.PlayerList().size(), 2u);
}

TEST_F(RoomServiceTest, ASeatIsHeldOnlyForItsTokenAndOnlyForAWhile) {
    // Two places: one for Ann, and one that the raw peer can hold.
    RoomClient& a = Joined("Ann", 2);
    const std::string room = a.CurrentRoom()->name;
    RawPeer raw(world);
    StepWith(raw, 0.1);
    ASSERT_TRUE(raw.connected);
    // Straight to the game server with a guessed token: turned away.
    raw.Send(msg::Hello{"quadrift-test", "1", ServerType::GameServer, "eu", ""});
    raw.Send(msg::EnterRoom{room, SeatToken{}, "Sneak"});
    StepWith(raw, 0.1);
    ASSERT_NE(raw.Last<msg::OperationFailed>(), nullptr);
    EXPECT_EQ(raw.Last<msg::OperationFailed>()->operation, msg::Type::EnterRoom);
    EXPECT_EQ(a.PlayerList().size(), 1u);
    // A seat taken by join random and never used...
    raw.Send(msg::Hello{"quadrift-test", "1", ServerType::MasterServer, "eu", ""});
    // The raw peer takes the offer but never sends EnterRoom, so the seat stays reserved and
    // unused.
    raw.Send(msg::JoinRandom{});
    StepWith(raw, 0.1);
    ASSERT_NE(raw.Last<msg::JoinGame>(), nullptr);
    // ...fills the room for as long as it is held, then frees itself.
    RoomClient& b = world.AddClient("Bo");
    ASSERT_TRUE(world.Connect(b));
    ListenerLog log;
    b.AddListener(&log);
    // One member and one held seat fill the room of two, though its player list shows Ann alone.
    b.JoinRandomRoom();
    StepWith(raw, 0.5);
    EXPECT_TRUE(log.Has("join random failed 1"));
    // Long enough for the held seat to lapse. The raw peer stays connected and serviced, so it is
    // the passing of time that frees the seat, not a disconnect.
    StepWith(raw, 10);
    ASSERT_TRUE(b.JoinRandomRoom());
    ASSERT_TRUE(world.StepUntil([&] { return b.InRoom(); }));
    // The same name shows that Bo got the freed seat in Ann's room and not a place in some other
    // one.
    EXPECT_EQ(b.CurrentRoom()->name, room);
}

TEST_F(RoomServiceTest, OperationsOutOfPlaceAreRefusedNotObeyed) {
    RoomClient& a = Joined("Ann");
    const std::uint32_t id = a.Instantiate("Racing Drone", {})->id;
    RoomClient& b = Joined("Bo");
    world.Step(0.3);
    // Bo, not the master client, tries to close the room and to remove Ann's drone.
    const std::vector<std::vector<std::uint8_t>> forged = [&] {
        // Sized up front so that each message is encoded into a vector of its own and sent
        // separately.
        std::vector<std::vector<std::uint8_t>> out(3);
        msg::Encode(msg::ClientMessage{msg::SetRoomFlags{false, true}}, out[0]);
        msg::Encode(msg::ClientMessage{msg::DestroyObject{id}}, out[1]);
        msg::Encode(msg::ClientMessage{msg::CreateObject{id + 1, "Racing Drone", {}}}, out[2]);  // an id of Ann's
        return out;
    }();
    // Written to the transport directly, so the refusal has to come from the server and not from
    // checks in Bo's client.
    for (const auto& bytes : forged) world.TransportOf(b).Send(Channel::Operations, bytes);
    world.Step(0.3);
    EXPECT_TRUE(a.CurrentRoom()->isOpen);
    EXPECT_TRUE(b.CurrentRoom()->isOpen);
    // Bo's own copy must survive as well, since a refused removal may not take effect on the
    // sender's side either.
    EXPECT_NE(b.FindObject(id), nullptr);
    EXPECT_EQ(a.FindObject(id + 1), nullptr);
    EXPECT_TRUE(b.InRoom());
}

// A member listed twice in the room just entered is one member: one place in the list, one in
// the count, and gone from both when it leaves.
TEST_F(RoomServiceTest, AMemberListedTwiceIsOneMember) {
    HandServer hand(world);
    hand.room.actor = 2;
    hand.room.room = "eu-1";
    hand.room.maxPlayers = 4;
    // Out of order on purpose, with actors 3 and 1 repeated and the client itself, actor 2, in the
    // middle. Five entries must become the three members 1, 2 and 3.
    hand.room.players = {HandServer::Member(3, "Cy"), HandServer::Member(1, "Ann"), HandServer::Member(2, ""),
                         HandServer::Member(3, "Cy"), HandServer::Member(1, "Ann")};
    RoomClient& c = world.AddClient("Bo");
    // The hand server's address is given as the name server, and from there its answers keep the
    // client on it.
    ASSERT_TRUE(c.Connect({"quadrift-test", "eu", HandServer::kAddress}));
    ASSERT_TRUE(world.StepUntil([&] { return c.IsConnectedAndReady(); }));
    ASSERT_TRUE(c.JoinRandomRoom());
    ASSERT_TRUE(world.StepUntil([&] { return c.InRoom(); }));
    std::vector<int> actors;
    for (const Player& p : c.PlayerList()) actors.push_back(p.actorNumber);
    EXPECT_EQ(actors, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.CurrentRoom()->playerCount, 3);
    EXPECT_EQ(c.LocalPlayer().actorNumber, 2);
    // The list is sorted by actor number, so actor 2 stands at index 1.
    EXPECT_TRUE(c.PlayerList()[1].isLocal);

    msg::PlayerLeft left;
    left.actor = 3;
    // One leave must remove the member whole: a second entry for actor 3 would still be found, and
    // a count that included it would not fall to 2.
    hand.Send(hand.peer, left);
    world.Step(0.1);
    EXPECT_EQ(c.FindPlayer(3), nullptr);
    EXPECT_EQ(c.CurrentRoom()->playerCount, 2);
}

}  // namespace
}  // namespace qd::testing
