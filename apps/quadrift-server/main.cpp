// The room server: name server, master server and game server of the regions it is given, in
// one process, on one UDP port. It drives an app of the core library like the window and the
// headless runner do: its receiving is the app's service dispatch, its sending the service send.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/LogSink.h"
#include "platform/net/Clock.h"
#include "platform/net/NetAddress.h"
#include "platform/net/Regions.h"
#include "server/EnetServerHost.h"
#include "server/MemoryDirectory.h"
#include "server/MetricsEndpoint.h"
#include "server/RedisDirectory.h"
#include "server/RoomServer.h"
#include "server/ServerConfigFile.h"
#include "server/ServerMetrics.h"

namespace {

// Exit code for bad options or config values, including a public address whose shifted ports run
// out after binding. Failures of the surroundings, such as a port that cannot be bound or a
// directory that does not answer, exit with kRunError, so a script can tell the two apart.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

using Options = qd::ServerOptions;

// One line per event, with the time, flushed at once so a supervisor sees it as it happens.
class ServerLogSink : public qd::LogSink {
public:
    void Write(qd::LogLevel level, std::string_view line) override {
        // The format below yields 20 characters and a terminator, so 32 bytes are enough.
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        // The reentrant form fills the local struct, where gmtime would share one static buffer
        // between threads.
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        // A string_view need not end in a null, hence the explicit length. Every level but Debug
        // gets the "warning: " prefix.
        std::fprintf(stdout, "%s %s%.*s\n", stamp,
                     level == qd::LogLevel::Debug ? "" : "warning: ", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    }
};

// Strips spaces, tabs and carriage returns from both ends. " eu " has first = 1 and last = 2, so
// two characters are kept. A blank string returns early, which is why the second search always
// finds something.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Returns nothing on success and the fault's text otherwise, with out already holding the codes
// before the bad one. Spaces around codes are allowed, a trailing comma adds no empty piece, and
// duplicates are passed on as given.
std::optional<std::string> ParseRegions(const std::string& list, std::vector<std::string>& out) {
    std::stringstream in(list);
    std::string code;
    while (std::getline(in, code, ',')) {
        code = Trim(code);
        if (!qd::IsRegionCode(code)) {
            std::string known;
            for (const auto r : qd::kRegionCodes) known += (known.empty() ? "" : ",") + std::string(r);
            return "unknown region \"" + code + "\" (the regions are " + known + ")";
        }
        out.push_back(code);
    }
    if (out.empty()) return std::string("--regions names no region");
    return std::nullopt;
}

// HOST:PORT of the metrics endpoint; port 0 takes a free one.
std::optional<qd::NetAddress> ParseMetricsAddress(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    // The host is parsed with port 1 in place of 0, and the 0 is put back afterwards. The host
    // part thus goes through the same parser as any other address.
    if (text.substr(colon + 1) == "0") {
        auto address = qd::NetAddress::Parse(text.substr(0, colon) + ":1");
        if (address) address->port = 0;
        return address;
    }
    return qd::NetAddress::Parse(text);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"quadrift-server, the room server of Quadrift's online battles"};
    cli.add_option("--port", o.port, "UDP port to listen on (default 7770; 0 takes a free one)");
    cli.add_option("--regions", o.regions, "Comma-separated region codes served here (default: all 12)");
    cli.add_option("--directory", o.directory, "Shared room directory, redis://HOST:PORT (default: in memory)");
    cli.add_option("--config", o.config, "File of key = value lines with any of these options");
    cli.add_option("--bind", o.bind, "Address to listen on (default 0.0.0.0)");
    cli.add_option("--public-address", o.publicAddress,
                   "HOST:PORT clients reach this process at (default 127.0.0.1:PORT)");
    cli.add_option("--app-id", o.appId, "Accept only this application id (default: any)");
    cli.add_option("--ports", o.ports,
                   "Listen on this many consecutive ports from --port on, 4095 connections each; rooms are spread over "
                   "them (default 1)");
    cli.add_option("--connections-per-address", o.connectionsPerAddress,
                   "Connections one source address may hold at once; 0: no limit (default 64)");
    cli.add_option("--seats-per-address", o.seatsPerAddress,
                   "Seats held for joins from one source address at once; 0: no limit (default 32)");
    cli.add_option("--rooms-per-address", o.roomsPerAddress,
                   "Live rooms made from one source address; 0: no limit (default 32)");
    cli.add_option("--metrics", o.metrics,
                   "Serve Prometheus figures over HTTP at HOST:PORT/metrics, on loopback or a private address "
                   "(default: off)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CLI11 derives CallForHelp from ParseError, so this handler has to stand first, or --help
        // would be reported as a usage error.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "quadrift-server: %s\n", e.what());
        return kUsageError;
    }
    auto usage = [](const std::string& fault) {
        std::fprintf(stderr, "quadrift-server: %s\n", fault.c_str());
        return kUsageError;
    };
    if (!o.config.empty()) {
        // Tells the config reader whether the command line carried a key: "port" is looked up as
        // "--port". CLI11's count throws for a name that was never registered, so it may be asked
        // only about the options above.
        const auto given = [&cli](std::string_view key) { return cli.count("--" + std::string(key)) > 0; };
        if (const auto fault = qd::ReadServerConfigFile(o.config, o, given)) return usage(*fault);
    }
    // The range checks come after the config file is read, so they hold for values from either
    // source. The cast to 16 bits at the bind relies on this one.
    if (o.port < 0 || o.port > 65535) return usage("--port must be 0 to 65535, not " + std::to_string(o.port));
    if (o.ports < 1 || o.ports > 64) return usage("--ports must be 1 to 64, not " + std::to_string(o.ports));
    // Port 65530 with 6 ports ends exactly at 65535 and passes; with 7 it is refused. Port 0 skips
    // the check, as the real port is known only after binding.
    if (o.port != 0 && o.port + o.ports - 1 > 65535) return usage("--port and --ports go past port 65535");
    for (const auto& [name, value] :
         {std::pair{"--connections-per-address", o.connectionsPerAddress},
          std::pair{"--seats-per-address", o.seatsPerAddress}, std::pair{"--rooms-per-address", o.roomsPerAddress}}) {
        if (value < 0) return usage(std::string(name) + " must be 0 or more, not " + std::to_string(value));
    }
    qd::ServerConfig config;
    config.appId = o.appId;
    config.maxConnectionsPerSource = o.connectionsPerAddress;
    config.maxHeldSeatsPerSource = o.seatsPerAddress;
    config.maxRoomsPerSource = o.roomsPerAddress;
    if (!o.regions.empty()) {
        if (const auto fault = ParseRegions(o.regions, config.regions)) return usage(*fault);
    }
    std::optional<qd::NetAddress> redis;
    if (!o.directory.empty()) {
        redis = qd::RedisDirectory::ParseUrl(o.directory);
        if (!redis) return usage("--directory must be redis://HOST:PORT, not \"" + o.directory + "\"");
    }
    // Only the syntax is checked here. The address is parsed again once the ports are bound, and
    // dereferencing that result relies on this check.
    if (!o.publicAddress.empty() && !qd::NetAddress::Parse(o.publicAddress)) {
        return usage("--public-address must be HOST:PORT, not \"" + o.publicAddress + "\"");
    }
    // Stays empty when no metrics are wanted; the rest of main uses it as the switch for the
    // endpoint.
    std::optional<qd::NetAddress> metricsAt;
    if (!o.metrics.empty()) {
        metricsAt = ParseMetricsAddress(o.metrics);
        if (!metricsAt) return usage("--metrics must be HOST:PORT, not \"" + o.metrics + "\"");
    }

    // SIGINT and SIGTERM are taken by the loop below rather than by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server objects are made, because new threads inherit the mask, and a
    // thread without it could take the signal and end the process at once. A signal during startup
    // stays pending until the loop looks for it.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    auto log = std::make_shared<qd::Log>();
    log->AddSink(std::make_shared<ServerLogSink>());
    qd::SteadyClock clock;
    // Declared before the directory joined to it, so it is destroyed after it. The same reverse
    // order takes down host and server before the directory and clock they were given.
    std::unique_ptr<qd::MemoryDirectory> memory;
    std::unique_ptr<qd::Directory> directory;
    if (redis) {
        auto shared = std::make_unique<qd::RedisDirectory>(*redis, clock, log.get());
        shared->SetMaxRoomSize(config.maxRoomSize);
        directory = std::move(shared);
    } else {
        memory = std::make_unique<qd::MemoryDirectory>(clock);
        directory = memory->Join();
    }
    qd::RoomServer server(config, *directory, clock, log.get());
    qd::EnetServerHost host(server);
    std::string error;
    if (!host.Bind(o.bind, static_cast<std::uint16_t>(o.port), error, o.ports)) {
        std::fprintf(stderr, "quadrift-server: %s\n", error.c_str());
        return kRunError;
    }
    // The public address names the first port; the others are reached at the same host, each
    // as far from it as it is from the first bound port.
    const qd::NetAddress firstPublic =
        o.publicAddress.empty() ? qd::NetAddress{"127.0.0.1", host.Port()} : *qd::NetAddress::Parse(o.publicAddress);
    std::vector<std::string> roomAddresses;
    for (const std::uint16_t port : host.Ports()) {
        // Computed as int so that an overflow shows before the cast. With ports 7770 to 7772 bound
        // and public port 9000, the results are 9000, 9001 and 9002; a public port of 65535 would
        // give 65536 for the second and is refused.
        const int shifted = firstPublic.port + (port - host.Port());
        if (shifted < 1 || shifted > 65535) return usage("--public-address leaves no room for the other ports");
        roomAddresses.push_back(qd::NetAddress{firstPublic.host, static_cast<std::uint16_t>(shifted)}.ToString());
    }
    // The addresses and the host are set before Start, since that is when the server registers and
    // clients can be sent here.
    server.SetPublicAddress(firstPublic.ToString());
    server.SetRoomAddresses(roomAddresses);
    server.Attach(host);
    // Bound before the server registers, so that a port taken ends the run before anybody is sent here.
    qd::MetricsEndpoint metrics;
    qd::TickHistogram ticks;
    if (metricsAt && !metrics.Start(metricsAt->host, metricsAt->port, error)) {
        std::fprintf(stderr, "quadrift-server: %s\n", error.c_str());
        return kRunError;
    }
    if (!server.Start()) {
        std::fprintf(stderr, "quadrift-server: cannot reach the directory at %s\n", o.directory.c_str());
        return kRunError;
    }
    std::string regions;
    // Read back from the server because o.regions is empty when none were named.
    for (const auto& r : server.Config().regions) regions += (regions.empty() ? "" : ",") + r;
    const std::string portRange =
        std::to_string(host.Port()) + (host.Ports().size() > 1 ? "-" + std::to_string(host.Ports().back()) : "");
    log->Debug("listening on " + o.bind + ":" + portRange + " as " + server.Config().publicAddress + " for " + regions +
               (redis ? ", directory " + o.directory : ", directory in memory"));
    if (metricsAt) {
        // A first page is published now, so the endpoint has figures before the loop's first
        // interval ends.
        metrics.Publish(qd::MetricsPage(server, host, ticks, 0));
        log->Debug("metrics at http://" + metricsAt->host + ":" + std::to_string(metrics.Port()) + "/metrics");
    }
    // The page is made in the loop, from figures only the loop may touch, and handed over as text.
    constexpr auto kMetricsEvery = std::chrono::milliseconds(500);
    auto nextMetrics = std::chrono::steady_clock::now() + kMetricsEvery;

    qd::AppServices services;
    services.log = log;
    qd::App app({}, std::move(services));
    // The hooks hold host by reference. It is declared before app and so outlives it. This app
    // loads no scene, and the scene argument is ignored.
    app.AddHook(qd::FramePhase::ServiceDispatch, [&host](qd::Scene*) { host.Receive(0.05); });
    app.AddHook(qd::FramePhase::ServiceSend, [&host](qd::Scene*) { host.Flush(); });

    // A zero timeout makes sigtimedwait a poll that returns at once.
    const timespec poll{0, 0};
    auto last = std::chrono::steady_clock::now();
    while (true) {
        // Each frame lasts as long as the last one took: the receive waits for traffic.
        const auto now = std::chrono::steady_clock::now();
        app.RunFrame(std::chrono::duration<float>(now - last).count());
        // Takes the frame's start, not its end, so the time spent on metrics and the signal poll
        // counts in the next frame's length.
        last = now;
        if (metricsAt) {
            ticks.Observe(host.LastPassWork());
            if (now >= nextMetrics) {
                // Counted from now rather than from the missed deadline: a page due at 1000 ms but
                // made at 1040 ms puts the next at 1540 ms, and a long stall is followed by one
                // page, not a burst.
                nextMetrics = now + kMetricsEvery;
                metrics.Publish(qd::MetricsPage(server, host, ticks, metrics.Refused()));
            }
        }
        // The result is the signal's number, or -1 when none is pending. Polling here means a stop
        // falls between frames, never inside one.
        if (sigtimedwait(&stopSignals, nullptr, &poll) > 0) break;
    }
    log->Debug("shutting down");
    // The endpoint goes first, while the server and host its figures come from still stand. The
    // host drains last, so it is still there while the server stops.
    metrics.Stop();
    server.Stop();
    host.Drain(2.0);
    return 0;
}
