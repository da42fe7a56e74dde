#pragma once

#include <string>

namespace qd {

// A room server the game can run inside its own process, so that a battle can be joined on a
// machine with no network at all. The program that creates the app hands one in.
class LocalServer {
public:
    virtual ~LocalServer() = default;
    // Starts the server the first time; later calls find it running. Its address ("host:port"),
    // or empty with the reason in `error`.
    virtual std::string Start(std::string& error) = 0;
};

}  // namespace qd
