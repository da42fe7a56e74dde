// A relayed stream batch as a client receives it: taken whole or not at all, the times it
// carries encoded back to the same times. The records are sent on again as the server sends
// them, in as many batches as the size limit takes: one base time per batch makes times far from
// it longer, so records read from one batch may need two.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/ProtocolLimits.h"
#include "platform/net/StreamBatch.h"

namespace {

void Check(const std::vector<std::uint8_t>& batch, std::vector<qd::msg::StreamRecord>& out) {
    std::vector<qd::msg::StreamRecord> records;
    qd::msg::Fault fault;
    if (!qd::msg::DecodeStreamRelay(batch, records, fault)) std::abort();
    out.insert(out.end(), records.begin(), records.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<qd::msg::StreamRecord> records;
    qd::msg::Fault fault;
    if (!qd::msg::DecodeStreamRelay({data, size}, records, fault)) {
        if (!records.empty()) std::abort();
        return 0;
    }
    if (records.empty()) return 0;
    std::vector<std::uint8_t> batch;
    std::vector<qd::msg::StreamRecord> second;
    for (const auto& r : records) {
        if (!batch.empty() &&
            (batch.size() + qd::msg::MaxRecordBytes(r.values.size()) > qd::kMaxStreamBatchBytes ||
             qd::msg::StreamBatchCount(batch, qd::msg::kStreamRelayHeader) == qd::msg::kMaxRecordsPerBatch)) {
            Check(batch, second);
            batch.clear();
        }
        if (batch.empty()) qd::msg::BeginStreamRelay(batch, r.timeMs);
        qd::msg::AppendStreamRelay(batch, r.objectId, r.timeMs, r.values);
    }
    Check(batch, second);
    if (second.size() != records.size()) std::abort();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (second[i].timeMs != records[i].timeMs || second[i].objectId != records[i].objectId) std::abort();
    }
    return 0;
}
