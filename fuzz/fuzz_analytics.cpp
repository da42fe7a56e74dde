// The analytics log as `quadrift analytics` reads it: any bytes are summarised, lines it cannot
// read counted and left out.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/runner/AnalyticsSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(fmemopen(copy.data(), size, "r"), &std::fclose);
    if (!log) return 0;
    qd::AnalyticsSummary summary;
    summary.ReadLog(log.get());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen("/dev/null", "w"), &std::fclose);
    if (out) summary.Print(out.get());
    return 0;
}
