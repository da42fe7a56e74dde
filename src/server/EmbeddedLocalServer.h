#pragma once

#include <memory>
#include <string>

#include "platform/net/LocalServer.h"
#include "server/EmbeddedServer.h"

namespace qd {

class Log;

// The game's local server: the embedded server on a free loopback port, started the first time
// the game asks for it and stopped when the app goes.
class EmbeddedLocalServer : public LocalServer {
public:
    // Its lines go to `log` (the app's; the log takes lines from any thread).
    explicit EmbeddedLocalServer(std::shared_ptr<Log> log = nullptr) : log_(std::move(log)) {}

    std::string Start(std::string& error) override {
        // Only this machine reaches it, and one machine runs the player and every bot: nothing
        // is bounded per address.
        ServerConfig local;
        local.maxConnectionsPerSource = 0;
        local.maxHeldSeatsPerSource = 0;
        local.maxRoomsPerSource = 0;
        if (!server_.Running() && !server_.Start(0, error, local, log_.get())) return {};
        return server_.Address();
    }

private:
    std::shared_ptr<Log> log_;
    EmbeddedServer server_;
};

}  // namespace qd
