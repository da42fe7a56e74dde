#pragma once

#include <cstddef>
#include <string>

struct _ENetHost;

namespace qd {

// An ENet host for client connections. The game has one connection per host; a load program
// puts hundreds of connections on one host and pumps it once per loop for all of them.
class EnetClientHost {
public:
    // `from` binds its socket to one of this machine's addresses ("127.0.0.2", say); empty lets
    // the system choose.
    explicit EnetClientHost(std::size_t maxConnections = 1, const std::string& from = {});
    ~EnetClientHost();
    EnetClientHost(const EnetClientHost&) = delete;
    EnetClientHost& operator=(const EnetClientHost&) = delete;

    bool Ok() const { return host_ != nullptr; }
    // Takes in what has arrived and hands each event to its connection's inbox.
    void Pump();
    void Flush();
    _ENetHost* Raw() const { return host_; }

private:
    _ENetHost* host_ = nullptr;
};

}  // namespace qd
