// A lap file from another pilot: whatever it holds, the reader gives a lap or a reason, and a lap
// it gives is one the game can keep and read back from the profile, and check for flying.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/LapFile.h"
#include "platform/services/RaceCourseGhost.h"

namespace {

// The file's own checksum, put right after the mutation so that the fuzzer reaches what the
// reader checks behind it.
void Reseal(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return;
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < bytes.size() - 4; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(hash >> (8 * i));
}

int Check(std::span<const std::uint8_t> bytes) {
    const auto read = qd::LapFile::Read(bytes);
    if (const auto* why = std::get_if<std::string>(&read)) {
        if (why->empty()) std::abort();
        return 0;
    }
    const qd::SharedLap& lap = std::get<qd::SharedLap>(read);
    if (lap.ghost.samples.size() < 2 || lap.ghost.splits.empty()) std::abort();
    (void)qd::LapFile::Unflyable(lap.ghost, 50.0f);
    // What import keeps must read back, or the imported lap would never be raced.
    const auto kept = qd::RaceCourseGhost::Parse(lap.ghost.Serialize());
    if (!kept || kept->samples.size() != lap.ghost.samples.size()) std::abort();
    (void)kept->At(lap.ghost.lapSeconds * 0.5);
    // And it writes out as a file that reads again.
    if (!std::holds_alternative<qd::SharedLap>(qd::LapFile::Read(qd::LapFile::Write(lap)))) std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::span<const std::uint8_t>(data, size));
    std::vector<std::uint8_t> sealed(data, data + size);
    Reseal(sealed);
    return Check(sealed);
}
