// The best laps as the store keeps them: at most ten, fastest first, and what is written back
// reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/RaceCourseLeaderboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qd::RaceCourseLeaderboard board = qd::RaceCourseLeaderboard::Parse(text);
    const auto& entries = board.Entries();
    if (entries.size() > qd::RaceCourseLeaderboard::kSize) std::abort();
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].lapSeconds < entries[i - 1].lapSeconds) std::abort();
    const std::string written = board.Serialize();
    const qd::RaceCourseLeaderboard again = qd::RaceCourseLeaderboard::Parse(written);
    if (again.Serialize() != written) std::abort();
    return 0;
}
