#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/Clock.h"
#include "server/ServerConfig.h"

namespace qd {

class Directory;
class EnetServerHost;
class Log;
class MemoryDirectory;
class RoomServer;

// A room server inside the game's own process, for local play: every region, an in-memory
// directory, a loopback port, its own thread. Clients reach it over UDP like any other server.
class EmbeddedServer {
public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Port 0 takes a free port. False, with the reason, when the port cannot be had.
    bool Start(std::uint16_t port, std::string& error, ServerConfig config = {}, Log* log = nullptr);
    // Says goodbye to every client and joins the thread. Safe to call twice.
    void Stop();
    bool Running() const { return thread_.joinable(); }
    // "127.0.0.1:port", for the service settings.
    const std::string& Address() const { return address_; }

private:
    SteadyClock clock_;
    std::unique_ptr<MemoryDirectory> directory_;
    std::unique_ptr<Directory> handle_;
    std::unique_ptr<RoomServer> server_;
    std::unique_ptr<EnetServerHost> host_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::string address_;
};

}  // namespace qd
