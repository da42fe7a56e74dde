// A drone file, read as either drone's: its values, or one line naming the fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/ContentError.h"
#include "content/DroneTemplate.h"

namespace {

// A line break anywhere in the message, even at its end, aborts the run; an empty message passes.
void OneLine(const qd::ContentError& e) {
    if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        qd::ParseDroneTemplate(text, "racing_drone.json");
    } catch (const qd::ContentError& e) {
        OneLine(e);
    }
    // A try of its own, so that text the first reader refuses still reaches this one.
    try {
        const qd::AcroDroneValues v = qd::ParseAcroDroneTemplate(text, "acro_drone.json");
        // Negated rather than written as <= 0 so that NaN, for which both comparisons are false,
        // aborts too.
        if (!(v.maxThrottleForce > 0.0f)) std::abort();
    } catch (const qd::ContentError& e) {
        OneLine(e);
    }
    return 0;
}
