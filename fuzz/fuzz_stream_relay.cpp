// A relayed stream batch as a client receives it: taken whole or not at all, the times it
// carries encoded back to the same times.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/StreamBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<qd::msg::StreamRecord> records;
    qd::msg::Fault fault;
    if (!qd::msg::DecodeStreamRelay({data, size}, records, fault)) {
        if (!records.empty()) std::abort();
        return 0;
    }
    if (records.empty()) return 0;
    std::vector<std::uint8_t> again;
    qd::msg::BeginStreamRelay(again, records.front().timeMs);
    for (const auto& r : records) qd::msg::AppendStreamRelay(again, r.objectId, r.timeMs, r.values);
    std::vector<qd::msg::StreamRecord> second;
    if (!qd::msg::DecodeStreamRelay(again, second, fault) || second.size() != records.size()) std::abort();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (second[i].timeMs != records[i].timeMs || second[i].objectId != records[i].objectId) std::abort();
    }
    return 0;
}
