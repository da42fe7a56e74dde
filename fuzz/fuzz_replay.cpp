// A replay file as the game reads it: damaged or hostile bytes give an error, never a crash, and
// a file that reads is written back to the same replay.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "replay/ReplayFile.h"

namespace {

void Read(std::span<const std::uint8_t> bytes) {
    qd::Replay replay;
    try {
        replay = qd::ReplayFile::Decode(bytes);
    } catch (const qd::ReplayError&) {
        return;
    }
    for (const qd::ReplayFrame& f : replay.frames) {
        const qd::Quaternion q = f.pose.Rotation();
        if (!(q.w == q.w)) std::abort();
    }
    if (qd::ReplayFile::Decode(qd::ReplayFile::Encode(replay)) != replay) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Read(std::span(data, size));
    // The same bytes with a true length and checksum reach the records behind them.
    std::vector<std::uint8_t> sealed(data, data + size);
    qd::ReplayFile::Seal(sealed);
    Read(sealed);
    return 0;
}
