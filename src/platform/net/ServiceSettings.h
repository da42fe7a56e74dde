#pragma once

#include <string>

namespace qd {

// Where the service is and who is asking: the settings stored with the application.
struct ServiceSettings {
    std::string appId;
    std::string region;         // a region code; empty takes the first region the name server lists
    std::string serverAddress;  // the name server, "host:port"
};

}  // namespace qd
