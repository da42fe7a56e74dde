// A client's stream batch: taken whole or not at all, every record inside the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/StreamBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<qd::msg::StreamRecord> records;
    qd::msg::Fault fault;
    if (!qd::msg::DecodeStreamWrites({data, size}, records, fault)) {
        // A batch refused at a late record must not leave the earlier ones behind for a caller to
        // use.
        if (!records.empty()) std::abort();
        return 0;
    }
    std::vector<std::uint8_t> again;
    qd::msg::BeginStreamWrites(again);
    for (const auto& r : records) {
        // The values are views into the input, not copies, so they must lie wholly between data
        // and data + size.
        if (r.values.data() < data || r.values.data() + r.values.size() > data + size) std::abort();
        qd::msg::AppendStreamWrite(again, r.objectId, r.timeMs, r.values);
    }
    std::vector<qd::msg::StreamRecord> second;
    // Accepted records must survive encoding; only their number is compared here.
    if (!qd::msg::DecodeStreamWrites(again, second, fault) || second.size() != records.size()) std::abort();
    return 0;
}
