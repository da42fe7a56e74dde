/*
 * Runs the quadrift-server binary, and once an EmbeddedServer inside the test process, against
 * clients on loopback UDP, and checks both what players see and what the log says. RunProgram
 * serves the runs that end by themselves; ServerProcess keeps a server alive while UdpClients
 * steps its clients. A change made by one client reaches the others later, so it is awaited with
 * StepUntil before they are checked. Log lines come from another process and are read after a wait
 * or after Stop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/EnetClientTransport.h"
#include "server/EmbeddedServer.h"
#include "support/LoopbackWorld.h"
#include "support/Processes.h"
#include "support/RawPeer.h"
#include "support/RunQuadrift.h"
#include "support/UdpClients.h"

namespace qd::testing {
namespace {

RunResult QuadriftServer(const std::string& arguments) { return RunProgram("quadrift-server", arguments); }

TEST(ServerBinary, BadOptionsGiveOneLineAndCodeTwo) {
    // Pairs the arguments with words the error has to contain. Exactly one line break is allowed
    // in the output, so neither a usage text nor a second message may follow.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--port 70000", "--port"},
        {"--port x", "--port"},
        {"--regions eu,mars", "unknown region \"mars\""},
        {"--directory localhost:6379", "redis://"},
        {"--public-address nowhere", "--public-address"},
        {"--config /nonexistent/server.conf", "cannot read config file"},
        {"--frobnicate", "--frobnicate"},
    };
    for (const auto& [arguments, says] : cases) {
        const RunResult run = QuadriftServer(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_NE(run.out.find(says), std::string::npos) << arguments << ": " << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << arguments << ": " << run.out;
    }
    const RunResult help = QuadriftServer("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--directory"), std::string::npos);
}

TEST(ServerBinary, AConfigFileWithAnUnknownKeyIsNamed) {
    const std::string path = ::testing::TempDir() + "/quadrift-server-bad.conf";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("# a comment\nport = 7000\ncolour = blue\n", f);
        std::fclose(f);
    }
    const RunResult run = QuadriftServer("--config " + path);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("line 3: unknown key \"colour\""), std::string::npos) << run.out;
}

TEST(ServerProcess, PlayersMeetInOneRoomOverUdp) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--regions", "eu,us"}));
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("Bo");
    RoomClient& cy = udp.Add("Cy");
    ASSERT_TRUE(udp.Connect(ann, server.address));
    ASSERT_TRUE(udp.Create(ann, 3));
    ASSERT_TRUE(udp.Connect(bo, server.address));
    ASSERT_TRUE(udp.JoinRandom(bo));
    ASSERT_TRUE(udp.Connect(cy, server.address));
    ASSERT_TRUE(udp.JoinRandom(cy));
    // Players already in the room may hear of the last join after the joiner does, so their lists
    // are awaited before they are compared.
    ASSERT_TRUE(udp.StepUntil([&] { return ann.PlayerList().size() == 3 && bo.PlayerList().size() == 3; }));
    for (RoomClient* c : {&ann, &bo, &cy}) {
        ASSERT_EQ(c->PlayerList().size(), 3u);
        // The clients were added and joined in the same order, so entry i of a player list must be
        // udp.clients[i], whichever of the three is asked.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c->PlayerList()[i].userId, udp.clients[i]->LocalPlayer().userId);
            EXPECT_EQ(c->PlayerList()[i].nickname, udp.clients[i]->LocalPlayer().nickname);
        }
    }
    // Ann's drone streams to the others.
    const std::uint32_t id = ann.Instantiate("Racing Drone", {0, 1, 0, 0, 0, 0, 1})->id;
    std::int32_t n = 0;
    // Ann writes 1, 2, 3 and so on, and Bo records what arrives. The checks below allow lost or
    // repeated states, but no older one after a newer.
    ann.SetStreamObserver(id, [&](StateStream& s, const MessageInfo&) { WriteNumberedState(s, ++n); });
    ASSERT_TRUE(udp.StepUntil([&] { return bo.FindObject(id) && cy.FindObject(id); }));
    std::vector<std::int32_t> seen;
    bo.SetStreamObserver(id, [&](StateStream& s, const MessageInfo&) { seen.push_back(s.ReadInt32()); });
    udp.Step(1.5);
    EXPECT_GE(seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // The master client leaves: her drone goes, Bo is the master client and closes the room.
    ASSERT_TRUE(ann.LeaveRoom());
    ASSERT_TRUE(udp.StepUntil([&] { return bo.PlayerList().size() == 2 && cy.PlayerList().size() == 2; }));
    EXPECT_EQ(bo.FindObject(id), nullptr);
    EXPECT_EQ(cy.FindObject(id), nullptr);
    // Bo joined second, before Cy, so the role passes to Bo.
    EXPECT_TRUE(bo.IsMasterClient());
    ASSERT_TRUE(bo.SetRoomOpen(false));
    // Cy seeing the room closed proves the server has handled it, so the random join below cannot
    // find it open.
    ASSERT_TRUE(udp.StepUntil([&] { return !cy.CurrentRoom()->isOpen; }));
    // Ann is back on the master server and finds no open room.
    ASSERT_TRUE(udp.StepUntil([&] { return ann.IsConnectedAndReady(); }));
    ListenerLog log;
    ann.AddListener(&log);
    ann.JoinRandomRoom();
    EXPECT_TRUE(udp.StepUntil([&] { return log.Has("join random failed 1"); }));

    server.Stop();
    const auto lines = server.Lines();
    auto logged = [&](const std::string& words) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(logged("connection 1 from 127.0.0.1:"));
    EXPECT_TRUE(logged(" created in eu (3 players)"));
    EXPECT_TRUE(logged(" shut to joiners by its master client"));
}

// What an operator reads of one battle: who came and went, when the master client shut the room
// for its battle and how long that lasted, and whom a shutdown dropped.
TEST(ServerProcess, ItsLogFollowsPlayersThroughARoomsBattleAndNamesWhomAShutdownDrops) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("B\\o");  // written as the log writes what peers send
    RoomClient& cy = udp.Add("Cy");
    // Set before the room is made, because the expected log lines name the battle's scene, Field.
    for (RoomClient* c : {&ann, &bo}) {
        c->SetAutomaticallySyncScene(true);
        c->SetScene("Field", 2);
    }
    ASSERT_TRUE(udp.Connect(ann, server.address));
    ASSERT_TRUE(udp.Create(ann, 2));
    ASSERT_TRUE(udp.Connect(bo, server.address));
    ASSERT_TRUE(udp.JoinRandom(bo));
    // Taken now, since Ann leaves this room before the log is checked.
    const std::string room = ann.CurrentRoom()->name;
    ASSERT_TRUE(udp.StepUntil([&] { return ann.PlayerList().size() == 2; }));
    ASSERT_TRUE(ann.SetRoomOpen(false));
    ASSERT_TRUE(udp.StepUntil([&] { return !bo.CurrentRoom()->isOpen; }));
    // Gives the battle a length: about 0.3 seconds pass before anyone leaves, and the check below
    // asks for more than 0.2.
    udp.Step(0.3);
    ASSERT_TRUE(bo.LeaveRoom());
    // Waiting until Ann sees Bo go fixes the order of the two leave lines: 1 of 2 players, then 0
    // of 2.
    ASSERT_TRUE(udp.StepUntil([&] { return ann.PlayerList().size() == 1; }));
    ASSERT_TRUE(ann.LeaveRoom());
    ASSERT_TRUE(udp.StepUntil([&] { return ann.IsConnectedAndReady() && bo.IsConnectedAndReady(); }));
    ASSERT_TRUE(udp.Connect(cy, server.address));
    ASSERT_TRUE(udp.Create(cy, 4));

    // Asks the server for its lines on each call, so it can be polled from StepUntil. Gives the
    // first match, or an empty string if there is none.
    auto line = [&](const std::string& words) -> std::string {
        for (const auto& l : server.Lines())
            if (l.find(words) != std::string::npos) return l;
        return {};
    };
    // Cy's join is the last event so far; once its line is here, the earlier ones should be too.
    ASSERT_TRUE(udp.StepUntil([&] { return !line("player 1 \"Cy\"").empty(); }, 5));
    // Four backslashes in the source are two in the log, which stand for the single one in Bo's
    // nickname.
    const std::vector<std::string> expected = {
        "player 1 \"Ann\" (connection 1) joined room " + room + " (1 of 2 players)",
        "player 2 \"B\\\\o\" (connection 2) joined room " + room + " (2 of 2 players)",
        "room " + room + " shut to joiners by its master client: battle begins on Field with 2 of 2 players",
        "player 2 \"B\\\\o\" (connection 2) left room " + room + " (asked to; 1 of 2 players, battle under way)",
        "player 1 \"Ann\" (connection 1) left room " + room + " (asked to; 0 of 2 players, battle under way)",
        "room " + room + ": battle on Field over after ",
        "room " + room + " emptied",
    };
    for (const auto& words : expected) EXPECT_NE(line(words), "") << words;
    const std::string over = line(": battle on Field over after ");
    ASSERT_NE(over, "");
    // Skips the 6 characters of "after "; stod reads the number and stops at what follows it.
    const double seconds = std::stod(over.substr(over.find("after ") + 6));
    EXPECT_GT(seconds, 0.2) << over;
    EXPECT_LT(seconds, 20) << over;
    for (const auto& l : server.Lines()) {
        EXPECT_FALSE(l.find("connection") != std::string::npos && l.find(" closed") != std::string::npos)
            << "rooms are shut to joiners, connections disconnect: " << l;
    }

    // Ann and Bo are still connected on the master server, so 3 clients are dropped though Cy
    // alone is in a room.
    server.Stop(SIGTERM);
    EXPECT_NE(line("dropping 3 clients in 1 room"), "");
    const auto lines = server.Lines();
    for (const int id : {1, 2, 3}) {
        // The client's port follows the colon and is not known here, so the line is matched in two
        // parts.
        const std::string dropped = "connection " + std::to_string(id) + " from 127.0.0.1:";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(dropped) != std::string::npos && l.find("dropped: shutting down") != std::string::npos;
        })) << dropped;
    }
    EXPECT_NE(line("player 1 \"Cy\" (connection 3) left room"), "");
    EXPECT_NE(line("(server shutting down; 0 of 4 players)"), "");
}

// A shutdown of a busy server stays within the log's share for one address, and says what it left out.
TEST(ServerProcess, AShutdownOfManyClientsFromOneAddressKeepsTheLogShortAndSaysWhatItLeftOut) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpClients udp;
    std::vector<RoomClient*> clients;
    for (int i = 0; i < 30; ++i) {
        RoomClient& c = udp.Add("P" + std::to_string(i));
        // Connects without waiting for each client in turn, so that all 30 come up together under
        // the one StepUntil below.
        ASSERT_TRUE(c.Connect({"quadrift-test", "eu", server.address}));
        clients.push_back(&c);
    }
    ASSERT_TRUE(udp.StepUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](RoomClient* c) { return c->IsConnectedAndReady(); });
    }));
    server.Stop(SIGTERM);
    const auto lines = server.Lines();
    const auto dropped = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("dropped: shutting down") != std::string::npos;
    });
    // 30 clients are dropped but at most 20 such lines may appear; the total and the note about
    // left out lines must still get through.
    EXPECT_LE(dropped, 20);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("dropping 30 clients in 0 rooms") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("more lines about 127.0.0.1 were left out of the log") != std::string::npos;
    }));
}

TEST(ServerProcess, APlayerWhoseProcessIsKilledIsRemovedByTheTimeout) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    ASSERT_TRUE(udp.Connect(ann, server.address));
    ASSERT_TRUE(udp.Create(ann, 4));
    // The child gets copies of server and udp but plays through a UdpClients of its own. It leaves
    // by _exit, which runs no destructors or exit handlers, so it neither tears down what it
    // inherited nor goes on to run further tests.
    const pid_t child = fork();
    if (child == 0) {
        // Bo's game, in a process of its own, joins, puts its drone in the room and flies on.
        UdpClients mine;
        RoomClient& bo = mine.Add("Bo");
        if (!mine.Connect(bo, server.address) || !mine.JoinRandom(bo) || !bo.Instantiate("Racing Drone", {})) _exit(1);
        // Far longer than the test needs, so Bo is still playing when the kill comes.
        mine.Step(120);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    // Kept in a variable so that the child is killed and reaped even if the two never met; an
    // ASSERT here would return and leave it running.
    const bool met = udp.StepUntil([&] { return ann.PlayerList().size() == 2 && ann.Objects().size() == 1; });
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(met);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(udp.StepUntil([&] { return ann.PlayerList().size() == 1; }, 20));
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_TRUE(ann.Objects().empty());
    EXPECT_GT(after, 2.0) << "no goodbye came: only the timeout can have removed Bo";
    EXPECT_LT(after, 8.0);
    EXPECT_TRUE(ann.InRoom());
}

TEST(ServerProcess, OnSeveralPortsItSpreadsMastersAndRoomsOverThem) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--ports", "2"}));
    // Two rooms made one after the other go to the two ports.
    std::vector<std::string> rooms;
    for (int i = 0; i < 2; ++i) {
        // A RawPeer sends bare messages, so the test can stop at the JoinGame answer and read from
        // its address which port got the room.
        RawPeer maker(std::make_unique<EnetClientTransport>(), server.address);
        // At most 400 rounds of 5 ms, about 2 seconds. A failed connect shows up at the ASSERT on
        // JoinGame below.
        for (int k = 0; k < 400 && !maker.connected; ++k) {
            maker.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        maker.Send(msg::Hello{"quadrift-test", "1", ServerType::MasterServer, "eu", ""});
        maker.Send(msg::CreateRoom{{2, true, true, {}}, "Field"});
        for (int k = 0; k < 400 && !maker.Last<msg::JoinGame>(); ++k) {
            maker.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(maker.Last<msg::JoinGame>(), nullptr);
        rooms.push_back(maker.Last<msg::JoinGame>()->address);
    }
    EXPECT_NE(rooms[0], rooms[1]);
    // Players come in through the first port and meet wherever their room is.
    UdpClients udp;
    std::vector<RoomClient*> players;
    for (const char* name : {"Ann", "Bo", "Cy", "Di"}) {
        RoomClient& c = udp.Add(name);
        ASSERT_TRUE(udp.Connect(c, server.address)) << name;
        players.push_back(&c);
    }
    // Both rooms hold 2, so when both makers see two players, the two random joins were split
    // between the rooms.
    ASSERT_TRUE(udp.Create(*players[0], 2));
    ASSERT_TRUE(udp.Create(*players[1], 2));
    ASSERT_TRUE(udp.JoinRandom(*players[2]));
    ASSERT_TRUE(udp.JoinRandom(*players[3]));
    ASSERT_TRUE(
        udp.StepUntil([&] { return players[0]->PlayerList().size() == 2 && players[1]->PlayerList().size() == 2; }));
}

TEST(EmbeddedServer, RunsInsideTheGamesProcessAndStopsCleanly) {
    EmbeddedServer embedded;
    std::string error;
    ASSERT_TRUE(embedded.Start(0, error)) << error;
    UdpClients udp;
    RoomClient& a = udp.Add("Ann");
    RoomClient& b = udp.Add("Bo");
    ASSERT_TRUE(udp.Connect(a, embedded.Address(), "sa"));
    ASSERT_TRUE(udp.Create(a, 2));
    ASSERT_TRUE(udp.Connect(b, embedded.Address(), "sa"));
    ASSERT_TRUE(udp.JoinRandom(b));
    EXPECT_EQ(a.CurrentRoom()->name, b.CurrentRoom()->name);
    ASSERT_TRUE(udp.StepUntil([&] { return a.PlayerList().size() == 2; }));
    EXPECT_NEAR(a.ServiceTime(), b.ServiceTime(), 0.05);
    ListenerLog log;
    a.AddListener(&log);
    // The game goes on running frames while its server shuts down.
    std::thread stopping([&] { embedded.Stop(); });
    // Not asserted yet: returning while the thread is still joinable would call std::terminate, so
    // it is joined first.
    const bool gone = udp.StepUntil([&] { return !a.IsConnected() && !b.IsConnected(); }, 10);
    stopping.join();
    ASSERT_TRUE(gone);
    // The clients must have learned of the end from the server's closing, not from a timeout.
    EXPECT_EQ(a.LastDisconnectCause(), DisconnectCause::ServerClosed);
    EXPECT_TRUE(log.Has("left"));
    // Stopping a server that has already stopped has to be harmless.
    embedded.Stop();
}

}  // namespace
}  // namespace qd::testing
