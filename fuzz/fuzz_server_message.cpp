// Whatever a server sends as an operation or event: decoded or turned away, and what decodes encodes
// back to something that decodes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qd::msg::Fault fault;
    const auto message = qd::msg::DecodeServerMessage({data, size}, fault);
    if (!message) return 0;
    std::vector<std::uint8_t> again;
    qd::msg::Encode(*message, again);
    if (!qd::msg::DecodeServerMessage(again, fault)) std::abort();
    return 0;
}
