// What a hostile client tries against the room server, on the loopback network: each attack is
// refused or comes to nothing, and the players beside it go on.
#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "platform/net/Messages.h"
#include "platform/net/Utf8.h"
#include "support/LoopbackWorld.h"
#include "support/RawPeer.h"

namespace qd::testing {
namespace {

class HostileClients : public ::testing::Test {
protected:
    explicit HostileClients(ServerConfig config = {}) : world(7, std::move(config)) {}

    // Steps the world and every raw peer.
    void Step(double seconds, std::vector<RawPeer*> raws = {}) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            world.Step(1.0 / 60);
            for (RawPeer* raw : raws) raw->Service();
        }
    }

    // A raw peer greeted as `role`, its welcome taken.
    std::unique_ptr<RawPeer> Greeted(ServerType role, const std::string& host = "attacker") {
        auto raw = std::make_unique<RawPeer>(world, host);
        Step(0.1, {raw.get()});
        raw->Send(msg::Hello{"quadrift-test", "1", role, "eu", ""});
        Step(0.1, {raw.get()});
        return raw;
    }

    // Sends and waits for the answer (a JoinGame or an OperationFailed).
    void Ask(RawPeer& raw, const msg::ClientMessage& m) {
        const std::size_t before = raw.got.size();
        raw.Send(m);
        for (int i = 0; i < 30 && raw.got.size() == before; ++i) Step(1.0 / 60, {&raw});
    }

    static std::int16_t LastFailure(const RawPeer& raw) {
        const auto* failed = std::get_if<msg::OperationFailed>(&raw.got.back());
        return failed ? failed->code : 0;
    }

    RoomClient& Player(const std::string& name, const std::string& scene = {}, std::uint8_t size = 0) {
        RoomClient& c = world.AddClient(name);
        if (!scene.empty()) {
            c.SetAutomaticallySyncScene(true);
            c.SetScene(scene, size);
        }
        EXPECT_TRUE(world.Connect(c));
        return c;
    }

    LoopbackWorld world;
};

// The limits per source out of the way, to see what an attacker would see without them.
class Unlimited : public HostileClients {
protected:
    static ServerConfig Open() {
        ServerConfig c;
        c.unusedSeatsPerSource = 0;
        return c;
    }
    Unlimited() : HostileClients(Open()) {}
};

TEST_F(Unlimited, SeatTokensAndRoomNamesCannotBeForetold) {
    // The attack that worked: make a few hundred rooms, learn the generator from what comes
    // back, and tell the next player's token. Whatever the attacker sees, nothing repeats and
    // consecutive tokens share no more bits than chance would.
    auto raw = Greeted(ServerType::MasterServer);
    std::vector<SeatToken> tokens;
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        Ask(*raw, msg::CreateRoom{{4, true, true, {}}, "Field"});
        const auto* offer = raw->Last<msg::JoinGame>();
        ASSERT_NE(offer, nullptr);
        tokens.push_back(offer->token);
        names.insert(offer->room);
        ASSERT_EQ(offer->room.size(), std::string("eu-").size() + 32) << offer->room;
    }
    EXPECT_EQ(names.size(), 300u);
    std::set<std::string> distinct;
    for (const auto& t : tokens) distinct.insert(t.Hex());
    EXPECT_EQ(distinct.size(), 300u);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        int differing = 0;
        for (std::size_t b = 0; b < SeatToken::kBytes; ++b) {
            differing += static_cast<int>(std::bitset<8>(tokens[i].bytes[b] ^ tokens[i - 1].bytes[b]).count());
        }
        EXPECT_GT(differing, 30) << "tokens " << i - 1 << " and " << i;
    }
    // Each new room gave the last one back: the attacker made one room, not three hundred.
    EXPECT_EQ(world.Server().RoomCount(), 1u);
}

TEST_F(HostileClients, GuessingAtTokensGetsTheGuesserDroppedAndTheSeatStaysFree) {
    RoomClient& ann = Player("Ann");
    ASSERT_TRUE(world.JoinOrCreate(ann, 2));
    const std::string room = ann.CurrentRoom()->name;
    auto guesser = Greeted(ServerType::GameServer);
    for (int i = 0; i < 12 && !guesser->gone; ++i) Ask(*guesser, msg::EnterRoom{room, SeatToken::Random(), "Sneak"});
    EXPECT_TRUE(guesser->gone) << "a wrong token counts as a bad message";
    ASSERT_NE(guesser->Last<msg::Goodbye>(), nullptr);
    EXPECT_EQ(guesser->Last<msg::Goodbye>()->code, static_cast<std::int16_t>(msg::Code::BadMessages));
    EXPECT_EQ(ann.PlayerList().size(), 1u);
    RoomClient& bo = Player("Bo");
    ASSERT_TRUE(world.JoinOrCreate(bo, 2));
    EXPECT_EQ(bo.CurrentRoom()->name, room);
}

TEST_F(HostileClients, RoomsOfNoSizeOrOfAnyNameAreRefused) {
    auto raw = Greeted(ServerType::MasterServer);
    struct Case {
        std::uint8_t size;
        const char* name;
        msg::Code code;
    };
    // Size 0 once meant "no limit": such a room swallowed every joiner of its region.
    for (const Case& c : {Case{0, "", msg::Code::BadRoomOptions}, Case{65, "", msg::Code::BadRoomOptions},
                          Case{255, "", msg::Code::BadRoomOptions}}) {
        Ask(*raw, msg::CreateRoom{{c.size, true, true, c.name}, "Field"});
        EXPECT_EQ(LastFailure(*raw), static_cast<std::int16_t>(c.code)) << int(c.size);
    }
    Ask(*raw, msg::JoinRandom{"Field", 65});
    EXPECT_EQ(LastFailure(*raw), static_cast<std::int16_t>(msg::Code::BadRoomOptions));
    for (const std::uint8_t size : {1, 64}) {
        Ask(*raw, msg::CreateRoom{{size, true, true, {}}, "Field"});
        EXPECT_NE(raw->Last<msg::JoinGame>(), nullptr) << int(size);
    }
    // A name that could start a line of the log or move a terminal's cursor never gets in.
    const auto rejectedBefore = world.Server().Counters().rejectedMessages;
    for (const std::string& name :
         std::vector<std::string>{"two\nlines", "\x1b[2Jwiped", "tab\tbed", std::string("nul\0x", 5)}) {
        std::vector<std::uint8_t> bytes;
        msg::Encode(msg::ClientMessage{msg::CreateRoom{{4, true, true, "x"}, "Field"}}, bytes);
        // The name's length byte and text sit before the scene's.
        bytes.resize(bytes.size() - 1 - 5 - 2);
        bytes.push_back(static_cast<std::uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(5);
        bytes.insert(bytes.end(), {'F', 'i', 'e', 'l', 'd'});
        raw->SendBytes(bytes);
        Step(0.05, {raw.get()});
    }
    EXPECT_EQ(world.Server().Counters().rejectedMessages, rejectedBefore + 4);
    EXPECT_FALSE(raw->gone) << "four bad messages are within a peer's allowance";
    // Names that once clashed with another room's keys are just names.
    for (const char* name : {"A", "A:pending", "A:users"}) {
        auto maker = Greeted(ServerType::MasterServer, std::string("maker-") + name);
        Ask(*maker, msg::CreateRoom{{4, true, true, name}, "Field"});
        EXPECT_NE(maker->Last<msg::JoinGame>(), nullptr) << name;
    }
}

TEST_F(HostileClients, JoinRandomInALoopHoldsOneSeatAndSoonNone) {
    RoomClient& ann = Player("Ann", "Field", 4);
    ASSERT_TRUE(world.JoinOrCreate(ann, 4));
    // Once, 168 seats in 70 s: every waiting room kept one short of starting.
    auto squatter = Greeted(ServerType::MasterServer);
    for (int i = 0; i < 50; ++i) Ask(*squatter, msg::JoinRandom{"Field", 4});
    const int offers = squatter->Count<msg::JoinGame>();
    EXPECT_GE(offers, 1);
    EXPECT_LE(offers, ServerConfig{}.unusedSeatsPerSource + 1) << "each ask gave the last seat back, unused";
    EXPECT_EQ(LastFailure(*squatter), static_cast<std::int16_t>(msg::Code::TooManyRequests));
    for (const char* name : {"Bo", "Cy", "Di"}) {
        RoomClient& c = Player(name, "Field", 4);
        ASSERT_TRUE(world.JoinOrCreate(c, 4)) << name;
        EXPECT_EQ(c.CurrentRoom()->name, ann.CurrentRoom()->name) << name;
    }
    EXPECT_EQ(ann.PlayerList().size(), 4u) << "the room filled up";
    // Letting seats lapse instead of giving them back counts the same.
    auto patient = Greeted(ServerType::MasterServer, "patient");
    RoomClient& eve = Player("Eve", "Field", 4);
    ASSERT_TRUE(world.JoinOrCreate(eve, 4));
    int held = 0;
    for (int i = 0; i < 8; ++i) {
        Ask(*patient, msg::JoinRandom{"Field", 4});
        held += std::holds_alternative<msg::JoinGame>(patient->got.back()) ? 1 : 0;
        patient->Send(msg::Ping{0});
        Step(ServerConfig{}.reservationSeconds + 0.5, {patient.get()});
    }
    EXPECT_LT(held, 8);
}

// Limits small enough to reach in a test.
class HostileSources : public HostileClients {
protected:
    static ServerConfig Small() {
        ServerConfig c;
        c.maxHeldSeatsPerSource = 3;
        c.maxRoomsPerSource = 2;
        return c;
    }
    HostileSources() : HostileClients(Small()) {}
};

TEST_F(HostileSources, OneAddressHoldsOnlyItsShareOfSeatsAndRooms) {
    RoomClient& ann = Player("Ann", "Field", 8);
    ASSERT_TRUE(world.JoinOrCreate(ann, 8));
    // Many connections from one machine, each holding a seat of Ann's room.
    std::vector<std::unique_ptr<RawPeer>> squatters;
    std::vector<RawPeer*> all;
    for (int i = 0; i < 5; ++i) {
        squatters.push_back(Greeted(ServerType::MasterServer));
        all.push_back(squatters.back().get());
        Ask(*squatters.back(), msg::JoinRandom{"Field", 8});
    }
    int held = 0;
    for (const auto& s : squatters) held += s->Last<msg::JoinGame>() ? 1 : 0;
    EXPECT_EQ(held, 3);
    EXPECT_EQ(LastFailure(*squatters.back()), static_cast<std::int16_t>(msg::Code::TooManyRequests));
    // Rooms likewise, counted while they live.
    auto maker = Greeted(ServerType::MasterServer, "maker");
    auto other = Greeted(ServerType::MasterServer, "maker");
    auto third = Greeted(ServerType::MasterServer, "maker");
    Ask(*maker, msg::CreateRoom{{4, true, true, {}}, "Canyon"});
    Ask(*other, msg::CreateRoom{{4, true, true, {}}, "Canyon"});
    Ask(*third, msg::CreateRoom{{4, true, true, {}}, "Canyon"});
    EXPECT_NE(maker->Last<msg::JoinGame>(), nullptr);
    EXPECT_NE(other->Last<msg::JoinGame>(), nullptr);
    EXPECT_EQ(LastFailure(*third), static_cast<std::int16_t>(msg::Code::TooManyRequests));
    // A player on another machine is not held back, and the attacker's seats come back in time.
    RoomClient& bo = Player("Bo", "Field", 8);
    ASSERT_TRUE(world.JoinOrCreate(bo, 8));
    EXPECT_EQ(bo.CurrentRoom()->name, ann.CurrentRoom()->name);
    Step(ServerConfig{}.reservationSeconds + 1, all);
    auto later = Greeted(ServerType::MasterServer);
    Ask(*later, msg::JoinRandom{"Field", 8});
    EXPECT_NE(later->Last<msg::JoinGame>(), nullptr);
}

TEST_F(HostileClients, PlayersOfDifferentMapsOrRoomSizesNeverMeet) {
    RoomClient& field = Player("Field 1", "Field", 4);
    ASSERT_TRUE(world.JoinOrCreate(field, 4));
    RoomClient& canyon = Player("Canyon 1", "Canyon", 8);
    ASSERT_TRUE(world.JoinOrCreate(canyon, 8));
    EXPECT_NE(canyon.CurrentRoom()->name, field.CurrentRoom()->name);
    // The same map with another room size (another build's map file, say) is another match.
    RoomClient& bigField = Player("Field 8", "Field", 8);
    ASSERT_TRUE(world.JoinOrCreate(bigField, 8));
    EXPECT_NE(bigField.CurrentRoom()->name, field.CurrentRoom()->name);
    RoomClient& field2 = Player("Field 2", "Field", 4);
    ASSERT_TRUE(world.JoinOrCreate(field2, 4));
    EXPECT_EQ(field2.CurrentRoom()->name, field.CurrentRoom()->name);
    RoomClient& canyon2 = Player("Canyon 2", "Canyon", 8);
    ASSERT_TRUE(world.JoinOrCreate(canyon2, 8));
    EXPECT_EQ(canyon2.CurrentRoom()->name, canyon.CurrentRoom()->name);
}

// Race progress is for the room one races in: outside one, on any server, it goes nowhere.
TEST_F(HostileClients, RaceProgressFromOutsideARoomIsRefused) {
    for (const ServerType role : {ServerType::MasterServer, ServerType::GameServer}) {
        auto raw = Greeted(role);
        Ask(*raw, msg::RaceProgress{1, 0.5});
        EXPECT_EQ(LastFailure(*raw), static_cast<std::int16_t>(msg::Code::NotAllowedHere));
        EXPECT_FALSE(raw->gone);
    }
}

TEST_F(HostileClients, BadMessagesAreCountedWhereverABurstFalls) {
    // Fifteen bad messages in 0.3 s once went unpunished when a fixed window's edge fell
    // between them.
    auto burst = Greeted(ServerType::MasterServer);
    const std::vector<std::uint8_t> junk = {0xFF, 0xFF};
    for (int i = 0; i < 7; ++i) burst->SendBytes(junk);
    Step(0.3, {burst.get()});
    for (int i = 0; i < 8 && !burst->gone; ++i) {
        burst->SendBytes(junk);
        Step(1.0 / 60, {burst.get()});
    }
    Step(0.1, {burst.get()});
    EXPECT_TRUE(burst->gone);
    // One now and then, as a flaky link might garble, is forgiven for ever.
    auto trickle = Greeted(ServerType::MasterServer, "flaky");
    for (int i = 0; i < 30; ++i) {
        trickle->SendBytes(junk);
        Step(1.0, {trickle.get()});
    }
    EXPECT_FALSE(trickle->gone);
}

TEST_F(HostileClients, AReconnectFloodWritesOnlyItsShareOfTheLog) {
    for (int i = 0; i < 300; ++i) {
        RawPeer flood(world, "flooder");
        Step(1.0 / 60, {&flood});
        flood.transport->Disconnect();
        Step(1.0 / 60);
    }
    RoomClient& ann = Player("Ann");
    ASSERT_TRUE(world.JoinOrCreate(ann, 4));
    Step(ServerConfig{}.logWindow + 1);
    const auto& lines = world.serverLines->Lines();
    int aboutFlooder = 0;
    bool summed = false;
    bool annSeen = false;
    for (const auto& line : lines) {
        const bool summary = line.find("more lines about flooder were left out") != std::string::npos;
        summed = summed || summary;
        if (!summary && line.find("flooder") != std::string::npos) ++aboutFlooder;
        annSeen = annSeen || line.find(" from machine-") != std::string::npos;
    }
    // Six hundred lines' worth of connections over about one window and a bit of the next.
    EXPECT_LE(aboutFlooder, 2 * ServerConfig{}.logLinesPerSource);
    EXPECT_TRUE(summed) << "what was left out is said";
    EXPECT_TRUE(annSeen) << "another machine's lines still come";
    EXPECT_LT(lines.size(), 100u);
}

TEST_F(HostileClients, WhatRoomsAndSourcesHoldComesBackWhenTheyGo) {
    std::vector<RoomClient*> players;
    for (int i = 0; i < 40; ++i) {
        RoomClient& c = Player("P" + std::to_string(i), i % 2 ? "Field" : "Canyon", 4);
        ASSERT_TRUE(world.JoinOrCreate(c, 4));
        players.push_back(&c);
    }
    EXPECT_GE(world.Server().RoomCount(), 10u);
    for (RoomClient* c : players) c->Disconnect();
    Step(1);
    EXPECT_EQ(world.Server().RoomCount(), 0u);
    EXPECT_EQ(world.Server().PeerCount(), 0u);
    EXPECT_EQ(world.Server().SourceCount(), 0u);
    const auto held = world.directory.Holding();
    EXPECT_EQ(held.rooms, 0u);
    EXPECT_EQ(held.indexedRooms, 0u);
    EXPECT_EQ(held.indexKeys, 0u);
    EXPECT_EQ(held.reservations, 0u);
}

TEST(LogText, WhatPeersSendIsEscapedBeforeItIsLogged) {
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c :
         {Case{"plain Пилот", "plain Пилот"}, Case{"two\nlines", "two\\x0alines"}, Case{"\x1b[2J", "\\x1b[2J"},
          Case{"back\\slash", "back\\\\slash"}, Case{"\xC2\x85next", "\\xc2\\x85next"}, Case{"\xFF", "\\xff"}}) {
        EXPECT_EQ(EscapeForLog(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(IsPrintableUtf8("Пилот 7"));
    EXPECT_FALSE(IsPrintableUtf8("a\tb"));
    EXPECT_FALSE(IsPrintableUtf8("\xC2\x9B"));
}

}  // namespace
}  // namespace qd::testing
