// The room server's config file: options taken, or one line naming the file's line and the fault.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "server/ServerConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    qd::ServerOptions options;
    const qd::ServerConfigLimits limits{4096, 256};
    const auto fault = qd::ReadServerConfig(
        in, "server.conf", options, [](std::string_view key) { return key == "bind"; }, limits);
    if (fault && fault->find('\n') != std::string::npos) std::abort();
    if (options.bind != "0.0.0.0") std::abort();
    return 0;
}
