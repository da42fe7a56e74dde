/*
 * Starts real quadrift-server processes and scrapes their metrics page over plain TCP, while UDP
 * clients connect, make rooms and leave so that the numbers have something to show. The fixture
 * writes a config file, starts the server and learns the port from its log; Get sends a request on
 * a fresh Scraper, and Samples turns the answer into a map to check. The page is rebuilt on a
 * timer, so time has to pass between a change and the scrape that looks for it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Processes.h"
#include "support/RunQuadrift.h"
#include "support/TempFolder.h"
#include "support/UdpClients.h"

namespace qd::testing {
namespace {

// A TCP connection to the metrics port, with every read bounded in time.
class Scraper {
public:
    // The limits are set before connect, which on Linux obeys the send timeout too. A failed
    // connect is not reported here; Send returns false afterwards.
    explicit Scraper(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Scraper() { close(fd_); }
    Scraper(const Scraper&) = delete;
    Scraper& operator=(const Scraper&) = delete;

    // MSG_NOSIGNAL matters when the server has already closed: the write then fails with an error
    // and no SIGPIPE ends the test run. A partial write counts as failure.
    bool Send(const std::string& bytes) {
        return connected_ && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes (or the read times out).
    std::string ReadAll() {
        std::string out;
        char buffer[4096];
        ssize_t got;
        while ((got = recv(fd_, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<std::size_t>(got));
        return out;
    }
    // Whether the server closed the connection: a read that ends, rather than one that times out.
    bool ClosedWithin(double seconds) {
        // The cast drops fractions, and a zero limit means waiting without end, so pass at least
        // 1. The limit holds for one recv, not for the whole loop.
        timeval limit{static_cast<time_t>(seconds), 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buffer[4096];
        ssize_t got;
        while ((got = recv(fd_, buffer, sizeof buffer, 0)) > 0) {}
        // A server that closes with unread bytes still queued sends a reset, which counts as
        // closed. A timeout gives EAGAIN and so false.
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Relies on the server closing after its answer; a connection left open would hold ReadAll until
// the 5 second limit. Returns an empty string if the request could not be sent.
std::string Get(int port, const std::string& target, const std::string& method = "GET") {
    Scraper s(port);
    if (!s.Send(method + " " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n")) return {};
    return s.ReadAll();
}

// The samples of a page in the text format, by name with labels.
std::map<std::string, double> Samples(const std::string& page) {
    std::map<std::string, double> out;
    std::istringstream in(page.substr(page.find("\r\n\r\n") + 4));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The last space splits name from value, so spaces inside labels do no harm:
        // quadrift_rooms{region="eu"} 1 gives the key quadrift_rooms{region="eu"} and the value 1.
        const auto space = line.rfind(' ');
        out[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return out;
}

// A server whose metrics are switched on by its config file, on a free loopback port.
class Metrics : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = (folder.Path() / "server.conf").string();
        std::FILE* f = std::fopen(config.c_str(), "w");
        std::fputs("metrics = 127.0.0.1:0\n", f);
        std::fclose(f);
        ASSERT_TRUE(server.Start({"--config", config}));
        // Port 0 in the config lets the system choose, so the real port has to be read from the
        // log, which may come a little after the start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (port == 0 && std::chrono::steady_clock::now() < until) {
            for (const auto& l : server.Lines()) {
                const auto at = l.find("metrics at http://127.0.0.1:");
                // 28 is the length of the searched text, so the rest begins with the port's
                // digits, and stoi stops after them.
                if (at != std::string::npos) port = std::stoi(l.substr(at + 28));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(port, 0);
    }

    TempFolder folder{"metrics"};
    ServerProcess server;
    int port = 0;
};

TEST_F(Metrics, AScrapeGivesTheRoomsPlayersTrafficDropsAndTickTimes) {
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("Bo");
    RoomClient& cy = udp.Add("Cy");
    ASSERT_TRUE(udp.Connect(ann, server.address));
    ASSERT_TRUE(udp.Create(ann, 4));
    ASSERT_TRUE(udp.Connect(bo, server.address));
    ASSERT_TRUE(udp.JoinRandom(bo));
    // Cy joins no room and so is the one player counted under us and master, while Ann and Bo
    // share the one eu room.
    ASSERT_TRUE(udp.Connect(cy, server.address, "us"));
    udp.Step(1.2);  // the page is made anew twice a second

    const std::string page = Get(port, "/metrics");
    ASSERT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
    EXPECT_NE(page.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    EXPECT_NE(page.find("# TYPE quadrift_tick_seconds histogram"), std::string::npos);
    // Indexing the map gives 0 for a name the page lacks, so the checks against nonzero values
    // also prove that the sample is there.
    auto v = Samples(page);
    EXPECT_EQ(v["quadrift_rooms{region=\"eu\"}"], 1);
    EXPECT_EQ(v["quadrift_rooms{region=\"us\"}"], 0);
    EXPECT_EQ(v["quadrift_players{region=\"eu\",where=\"room\"}"], 2);
    EXPECT_EQ(v["quadrift_players{region=\"us\",where=\"master\"}"], 1);
    EXPECT_EQ(v["quadrift_connections"], 3);
    EXPECT_EQ(v["quadrift_connections_total"], 3);
    EXPECT_GT(v["quadrift_messages_total{direction=\"in\"}"], 6);
    EXPECT_GT(v["quadrift_bytes_total{direction=\"out\"}"], v["quadrift_messages_total{direction=\"out\"}"]);
    EXPECT_EQ(v["quadrift_drops_total{cause=\"timeout\"}"], 0);
    EXPECT_GT(v["quadrift_tick_seconds_count"], 10);
    // Histogram buckets are cumulative: the +Inf bucket holds all ticks, and a smaller bound
    // cannot count more than a larger one.
    EXPECT_EQ(v["quadrift_tick_seconds_bucket{le=\"+Inf\"}"], v["quadrift_tick_seconds_count"]);
    EXPECT_LE(v["quadrift_tick_seconds_bucket{le=\"0.001\"}"], v["quadrift_tick_seconds_bucket{le=\"0.01\"}"]);

    // Bo leaves, and the next pages say so.
    bo.Disconnect();
    // Ann seeing Bo go proves the server has handled it; 0.7 seconds then covers the half second
    // between two pages.
    ASSERT_TRUE(udp.StepUntil([&] { return ann.PlayerList().size() == 1; }));
    udp.Step(0.7);
    v = Samples(Get(port, "/metrics"));
    EXPECT_EQ(v["quadrift_players{region=\"eu\",where=\"room\"}"], 1);
    EXPECT_EQ(v["quadrift_connections"], 2);

    // Nothing else is served.
    for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
             {"GET", "/"}, {"GET", "/metrics/../etc"}, {"POST", "/metrics"}, {"DELETE", "/metrics"}}) {
        const std::string answer = Get(port, target, method);
        EXPECT_EQ(answer.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << method << " " << target << ": " << answer;
        EXPECT_EQ(answer.find("quadrift_rooms"), std::string::npos);
    }
}

TEST_F(Metrics, SlowAndOversizedRequestsAreCutOffAndNeitherTheScrapesNorThePlayersWait) {
    // A request that never ends its head, and one far past the size a request may have.
    Scraper slow(port);
    ASSERT_TRUE(slow.Send("GET /metr"));
    Scraper huge(port);
    // The result of Send is ignored because the server may refuse and close before all 64 KiB are
    // written. A reset can also discard the answer, hence the empty string allowed below.
    huge.Send("GET /metrics HTTP/1.1\r\nX-Filler: " + std::string(64 * 1024, 'a'));
    const std::string refused = huge.ReadAll();
    EXPECT_TRUE(refused.empty() || refused.rfind("HTTP/1.1 431", 0) == 0) << refused.substr(0, 80);

    // More idle connections than the endpoint serves at once: the extra ones are closed at once.
    std::vector<std::unique_ptr<Scraper>> idle;
    // With slow these make 16 connections without a finished request. Scraper cannot be copied or
    // moved, so the vector holds pointers.
    for (int i = 0; i < 15; ++i) idle.push_back(std::make_unique<Scraper>(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Scraper extra(port);
    EXPECT_TRUE(extra.ClosedWithin(2)) << "a connection past the bound is not kept waiting";

    // Meanwhile the server plays on: players connect and meet.
    UdpClients udp;
    RoomClient& ann = udp.Add("Ann");
    RoomClient& bo = udp.Add("Bo");
    ASSERT_TRUE(udp.Connect(ann, server.address));
    ASSERT_TRUE(udp.Create(ann, 2));
    ASSERT_TRUE(udp.Connect(bo, server.address));
    ASSERT_TRUE(udp.JoinRandom(bo));

    // The slow one's time runs out and it is closed; then a scrape is answered again.
    EXPECT_TRUE(slow.ClosedWithin(8));
    std::string page;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Scrapes may still be refused until the idle connections are closed too, so it retries; an
    // empty answer counts as a refusal here.
    while (page.rfind("HTTP/1.1 200", 0) != 0 && std::chrono::steady_clock::now() < until) {
        page = Get(port, "/metrics");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_GE(Samples(page)["quadrift_drops_total{cause=\"scrape_busy\"}"], 1);
}

TEST(MetricsOption, IsOffByDefaultAndABadOrTakenAddressEndsTheRunInOneLine) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const auto& l : server.Lines()) EXPECT_EQ(l.find("metrics"), std::string::npos) << l;
    // No port, a port above 65535 and an empty host: faults in the option itself end with code 2,
    // while the failed bind below gives code 1.
    for (const char* bad : {"--metrics nowhere", "--metrics 127.0.0.1:70000", "--metrics :9100"}) {
        const RunResult run = RunProgram("quadrift-server", bad);
        EXPECT_EQ(run.code, 2) << bad;
        EXPECT_NE(run.out.find("--metrics must be HOST:PORT"), std::string::npos) << bad << ": " << run.out;
    }
    // A port another program holds ends the run at once, saying so, before any player is let in.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays zero, so bind picks a free port and getsockname reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t length = sizeof a;
    getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
    const RunResult run = RunProgram(
        "quadrift-server", "--port 0 --bind 127.0.0.1 --metrics 127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    close(taken);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("cannot serve metrics on 127.0.0.1:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("listening on"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace qd::testing
