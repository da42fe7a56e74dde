// A replay file as the game reads it: damaged or hostile bytes give an error, never a crash, and
// a file that reads is written back to the same replay.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qd::Replay replay;
    try {
        replay = qd::ReplayFile::Decode(std::span(data, size));
    } catch (const qd::ReplayError&) {
        return 0;
    }
    for (const qd::ReplayFrame& f : replay.frames) {
        const qd::Quaternion q = f.pose.Rotation();
        if (!(q.w == q.w)) std::abort();
    }
    if (qd::ReplayFile::Decode(qd::ReplayFile::Encode(replay)) != replay) std::abort();
    return 0;
}
