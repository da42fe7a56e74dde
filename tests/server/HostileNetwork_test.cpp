// Attacks on a real quadrift-server over UDP, and a Redis directory that hangs or forgets: the
// players beside them go on.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "battle/bots/BotCrew.h"
#include "platform/net/EnetClientTransport.h"
#include "platform/net/Messages.h"
#include "platform/net/NetAddress.h"
#include "support/LoopbackWorld.h"
#include "support/Processes.h"
#include "support/RawPeer.h"
#include "support/TempFolder.h"
#include "support/UdpClients.h"

namespace qd::testing {
namespace {

// AddressSanitizer holds freed memory back to catch late uses of it: under it a server's size says
// nothing of what the server keeps.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSizeShowsWhatIsKept = false;
#else
constexpr bool kSizeShowsWhatIsKept = true;
#endif

ENetAddress EnetAddressOf(const std::string& text) {
    const auto a = NetAddress::Parse(text);
    ENetAddress out{};
    enet_address_set_host(&out, a ? a->host.c_str() : "127.0.0.1");
    out.port = a ? a->port : 0;
    return out;
}

// Tells what a failed join said, code and text.
struct Failures : ServiceListener {
    void OnJoinRandomFailed(std::int16_t code, const std::string& message) override { seen.push_back({code, message}); }
    void OnCreateRoomFailed(std::int16_t code, const std::string& message) override { seen.push_back({code, message}); }
    std::vector<std::pair<std::int16_t, std::string>> seen;
};

TEST(HostileNetwork, AConnectionFloodFromOneAddressLeavesEveryoneElseAbleToJoin) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    // From another loopback address: connection requests by the thousand, each on a socket that
    // then never answers, as the attack that locked every player out did.
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        enet_initialize();
        ENetAddress from{};
        enet_address_set_host(&from, "127.0.0.2");
        const ENetAddress to = EnetAddressOf(server.address);
        while (!stop) {
            ENetHost* host = enet_host_create(&from, 4000, 3, 0, 0);
            if (!host) break;
            for (int i = 0; i < 4000; ++i) enet_host_connect(host, &to, 3, 0);
            enet_host_flush(host);
            for (int i = 0; i < 20 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            enet_host_destroy(host);
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("Bo");
    const bool annIn = udp.Connect(ann, server.address) && udp.Create(ann, 2);
    const bool boIn = udp.Connect(bo, server.address) && udp.JoinRandom(bo);
    stop = true;
    flood.join();
    ASSERT_TRUE(annIn);
    ASSERT_TRUE(boIn);
    EXPECT_EQ(ann.CurrentRoom()->name, bo.CurrentRoom()->name);
    udp.StepUntil([&] { return server.Logged("turned away"); }, 15);
    EXPECT_TRUE(server.Logged("connection requests from 127.0.0.2")) << "the log says what was turned away";
}

TEST(HostileNetwork, MessagesLargerThanAnyOfOursAreRefusedBeforeTheyArePutTogether) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    const long before = server.ResidentKb();
    // Sixteen connections, each sending one 8 MB message: once each was put together whole
    // before its size was looked at.
    enet_initialize();
    ENetHost* host = enet_host_create(nullptr, 16, 3, 0, 0);
    ASSERT_NE(host, nullptr);
    const ENetAddress to = EnetAddressOf(server.address);
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < 16; ++i) peers.push_back(enet_host_connect(host, &to, 3, 0));
    int connected = 0;
    ENetEvent event;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (connected < 16 && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) ++connected;
    }
    ASSERT_EQ(connected, 16);
    const std::vector<std::uint8_t> huge(8 * 1024 * 1024, 7);
    for (ENetPeer* p : peers)
        enet_peer_send(p, 0, enet_packet_create(huge.data(), huge.size(), ENET_PACKET_FLAG_RELIABLE));
    const auto sending = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < sending) {
        while (enet_host_service(host, &event, 5) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
    const long after = server.ResidentKb();
    enet_host_destroy(host);
    if (kSizeShowsWhatIsKept) {
        EXPECT_LT(after - before, 32 * 1024) << "kB grown: " << after - before;
    }
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    EXPECT_TRUE(udp.Connect(ann, server.address) && udp.Create(ann, 4)) << "the server goes on";
}

TEST(HostileNetwork, APeerThatStopsReadingIsDroppedBeforeWhatWaitsForItGrowsLarge) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpClients reading;
    UdpClients stopped;
    RoomClient& ann = reading.Add("Ann");
    RoomClient& slow = stopped.Add("Slow");
    ASSERT_TRUE(reading.Connect(ann, server.address) && reading.Create(ann, 2));
    ASSERT_TRUE(stopped.Connect(slow, server.address) && stopped.JoinRandom(slow));
    ASSERT_TRUE(reading.StepUntil([&] { return ann.PlayerList().size() == 2; }));
    // Slow's game takes things in only twice a second, too seldom to keep up but often enough
    // never to time out; Ann's changes of name, each told to Slow, pile up.
    const long before = server.ResidentKb();
    auto lastSlow = std::chrono::steady_clock::now();
    // Bounded well above what a quiet machine needs (a few seconds): under a loaded one the
    // game sends its changes more slowly and the pile takes longer to build.
    const auto until = lastSlow + std::chrono::seconds(90);
    for (int i = 0; !server.Logged("pile up unread") && std::chrono::steady_clock::now() < until; ++i) {
        ann.SetNickname(std::string(24, i % 2 ? 'A' : 'B'));
        if (i % 100 == 0) reading.Step(0.002);
        if (std::chrono::steady_clock::now() - lastSlow > std::chrono::milliseconds(500)) {
            stopped.Step(0.001);
            lastSlow = std::chrono::steady_clock::now();
        }
    }
    EXPECT_TRUE(server.Logged("pile up unread")) << "dropped for not reading";
    if (kSizeShowsWhatIsKept) {
        EXPECT_LT(server.ResidentKb() - before, 16 * 1024);
    }
    EXPECT_TRUE(reading.StepUntil([&] { return ann.PlayerList().size() == 1; }, 5)) << "and gone from the room";
    if (HasFailure()) {
        for (const auto& l : server.Lines()) std::printf("%s\n", l.c_str());
    }
}

// Two players in a room of three, one streaming to the other, on a server whose directory is
// a Redis that the test can stop, restart or replace.
class HostileDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/redis-server", X_OK) != 0)
            GTEST_SKIP() << "redis-server is not installed (scripts/setup test brings it)";
        ASSERT_TRUE(redis.Start());
        ASSERT_TRUE(server.Start({"--regions", "eu", "--directory", redis.Url()}));
    }

    // Ann and Bo in a room of three; Ann's object streams a number to Bo, whose reads keep how
    // late each write arrived.
    void Playing() {
        ASSERT_TRUE(udp.Connect(ann, server.address) && udp.Create(ann, 3));
        ASSERT_TRUE(udp.Connect(bo, server.address) && udp.JoinRandom(bo));
        const std::uint32_t id = ann.Instantiate("Racing Drone", {})->id;
        ann.SetStreamObserver(id, [this](StateStream& s, const MessageInfo&) { WriteNumberedState(s, ++written); });
        ASSERT_TRUE(udp.StepUntil([&] { return bo.FindObject(id) != nullptr; }));
        bo.SetStreamObserver(id, [this](StateStream&, const MessageInfo& info) {
            lags.push_back(bo.ServiceTime() - info.sentServerTime);
        });
    }

    // Asks for a room again and again, as the game's failure screen lets a player, until in one.
    bool JoinOnceItCan(RoomClient& c) {
        return udp.StepUntil(
            [&] {
                if (c.IsConnectedAndReady()) c.JoinRandomRoom();
                udp.Step(0.3);
                return c.InRoom();
            },
            15);
    }

    double P99(std::vector<double> values) const {
        if (values.empty()) return 1e9;
        std::sort(values.begin(), values.end());
        return values[static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1))];
    }

    RedisProcess redis;
    ServerProcess server;
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("Bo");
    std::int32_t written = 0;
    std::vector<double> lags;
};

TEST_F(HostileDirectory, WithRedisStoppedRoomsPlayOnAndJoinsFailAtOnceSayingWhy) {
    Playing();
    udp.Step(2);
    const std::size_t before = lags.size();
    redis.Pause();
    RoomClient& cy = udp.Add("Cy");
    Failures failures;
    cy.AddListener(&failures);
    ASSERT_TRUE(udp.Connect(cy, server.address)) << "the master server needs no Redis to greet a player";
    udp.Step(1.5);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(cy.JoinRandomRoom());
    ASSERT_TRUE(udp.StepUntil([&] { return !failures.seen.empty(); }, 5));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_TRUE(cy.CreateRoom({3, true, true, {}}));
    ASSERT_TRUE(udp.StepUntil([&] { return failures.seen.size() == 2; }, 5));
    for (const auto& [code, text] : failures.seen) {
        EXPECT_EQ(code, static_cast<std::int16_t>(msg::Code::DirectoryUnavailable));
        EXPECT_NE(text.find("unavailable"), std::string::npos) << text;
    }
    EXPECT_LT(waited, 1.0) << "a join fails at once while Redis is away";
    udp.Step(10 - 1.5);
    const std::vector<double> stopped(lags.begin() + static_cast<std::ptrdiff_t>(before), lags.end());
    redis.Resume();
    EXPECT_GT(stopped.size(), 100u) << "the stream went on";
    // The server's loop once waited on every directory call, half a second each while Redis hung.
    EXPECT_LT(P99(stopped), 0.1) << "late by " << P99(stopped) << " s";
    RecordProperty("p99 lag with Redis stopped (ms)", static_cast<int>(P99(stopped) * 1000));
    // Back: the room that waits for its third player is found again.
    ASSERT_TRUE(JoinOnceItCan(cy));
    EXPECT_EQ(cy.CurrentRoom()->name, ann.CurrentRoom()->name);
    EXPECT_TRUE(server.Logged("reachable again"));
}

TEST_F(HostileDirectory, AfterRedisForgetsEverythingTheWaitingRoomsArePublishedAgain) {
    Playing();
    ASSERT_TRUE(redis.Restart());
    // Another process on the same directory sends a newcomer to the waiting room: it is in Redis
    // again, not only in the memory of the process that holds it.
    ServerProcess other;
    ASSERT_TRUE(other.Start({"--regions", "eu", "--directory", redis.Url()}));
    RoomClient& cy = udp.Add("Cy");
    ASSERT_TRUE(udp.Connect(cy, other.address));
    ASSERT_TRUE(JoinOnceItCan(cy));
    EXPECT_EQ(cy.CurrentRoom()->name, ann.CurrentRoom()->name);
    EXPECT_TRUE(server.Logged("rooms in the directory again"));
}

TEST_F(HostileDirectory, AJunkServiceOnRedisPortIsTakenForAnAbsentDirectory) {
    // Something that is not Redis answers on the port: a flood of bytes that no reply could be.
    const int port = FreeTcpPort();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    listen(listener, 16);
    std::atomic<bool> stop{false};
    std::thread junk([&] {
        const std::string bulk = "*2147483647\r\n$999999999\r\n" + std::string(64 * 1024, 'x');
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept(listener, nullptr, nullptr);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!stop && std::chrono::steady_clock::now() < until &&
                   send(c, bulk.data(), bulk.size(), MSG_NOSIGNAL) > 0) {}
            close(c);
        }
    });
    ServerProcess lost;
    const std::vector<std::string> args = {"--regions", "eu", "--directory",
                                           "redis://127.0.0.1:" + std::to_string(port)};
    EXPECT_FALSE(lost.Start(args)) << "it says it cannot reach the directory and stops";
    stop = true;
    junk.join();
    close(listener);
}

// A copy of the game's content whose Field battles last 15 s rather than 120.
std::filesystem::path ShortBattles(const TempFolder& folder) {
    const auto content = folder.Path() / "content";
    std::filesystem::copy(std::string(QD_SOURCE_DIR) + "/content", content, std::filesystem::copy_options::recursive);
    const auto field = content / "maps" / "field.json";
    std::ifstream in(field);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("\"battleTimer\": *[0-9]+"), "\"battleTimer\": 15");
    std::ofstream(field) << text;
    return content;
}

TEST_F(HostileDirectory, FourBotsFinishTheirBattlesWhileAnAttackerDoesItsWorst) {
    TempFolder folder("quadrift-attacked-bots");
    const auto content = ShortBattles(folder);
    // The attacker's machine is not the bots' one: what it has used up is its own.
    auto raw = [&](const std::string& role) {
        auto peer = std::make_unique<RawPeer>(std::make_unique<EnetClientTransport>("127.0.0.2"), server.address);
        for (int i = 0; i < 200 && !peer->connected; ++i) {
            peer->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        peer->Send(msg::Hello{"quadrift-test", "1", role == "game" ? ServerType::GameServer : ServerType::MasterServer,
                              "eu", ""});
        return peer;
    };
    // Rooms whose names once made keys of each other's; a room of no limit; names the server
    // might pick. The last are harmless now that its names are random. One connection each, as
    // a connection holds one room it has not entered.
    std::vector<std::unique_ptr<RawPeer>> attackers;
    for (const char* name : {"A", "A:pending", "A:users", "eu-1", "eu-2"}) {
        attackers.push_back(raw("master"));
        attackers.back()->Send(msg::CreateRoom{{4, true, true, name}, "Canyon"});
    }
    attackers.push_back(raw("master"));
    attackers.back()->Send(msg::CreateRoom{{0, true, true, {}}, "Field"});
    BotCrew crew;
    for (int i = 1; i <= 4; ++i) {
        BotConfig config;
        config.nickname = "Bot " + std::to_string(i);
        config.content = content;
        config.map = "Field";
        config.service = {"quadrift-test", "eu", server.address};
        config.seed = static_cast<std::uint64_t>(i);
        crew.Add(std::move(config));
    }
    // The squatter asks for a place in the bots' rooms ten times a second, for ever.
    auto squatter = raw("master");
    auto last = std::chrono::steady_clock::now();
    auto nextSquat = last;
    const auto finished = [&] {
        for (const auto& bot : crew.Bots()) {
            if (bot->BattlesEnded() < 1) return false;
        }
        return true;
    };
    const auto until = last + std::chrono::seconds(150);
    while (!finished() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const auto now = std::chrono::steady_clock::now();
        crew.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (now >= nextSquat) {
            squatter->Send(msg::JoinRandom{"Field", 4});
            squatter->Send(msg::Ping{0});
            for (auto& a : attackers) a->Send(msg::Ping{0});
            nextSquat = now + std::chrono::milliseconds(100);
        }
        squatter->Service();
        for (auto& a : attackers) a->Service();
    }
    for (const auto& bot : crew.Bots()) {
        EXPECT_GE(bot->BattlesEnded(), 1) << bot->Nickname() << " started " << bot->BattlesStarted();
    }
    int refusedSize = 0;
    int offers = 0;
    for (const auto& a : attackers) {
        offers += a->Count<msg::JoinGame>();
        for (const auto& m : a->got) {
            const auto* f = std::get_if<msg::OperationFailed>(&m);
            refusedSize += f && f->code == static_cast<std::int16_t>(msg::Code::BadRoomOptions);
        }
    }
    EXPECT_EQ(refusedSize, 1) << "the room of no limit";
    EXPECT_EQ(offers, 5) << "the named rooms are rooms like any other";
    if (::testing::Test::HasFailure()) {
        for (const auto& line : server.Lines()) std::printf("%s\n", line.c_str());
    }
    EXPECT_FALSE(server.Logged("WRONGTYPE"));
}

}  // namespace
}  // namespace qd::testing
