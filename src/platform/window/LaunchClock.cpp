#include "platform/window/LaunchClock.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace qd {

namespace {

// The process's start in seconds after boot: field 22 of /proc/self/stat, in clock ticks. The
// fields are counted after the command name, which may itself hold spaces and parentheses.
std::optional<double> StartAfterBoot() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // State is field 3; the start time is field 22.
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return std::nullopt;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    return std::stod(field) / static_cast<double>(ticks);
}

}  // namespace

double LaunchClock::SecondsSinceLaunch() {
    static const auto firstCall = std::chrono::steady_clock::now();
    static const std::optional<double> start = StartAfterBoot();
    timespec now{};
    if (start && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - *start;
        // A clock in another time namespace than the process table would give nonsense.
        if (since >= 0.0 && since < 86400.0) return since;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstCall).count();
}

}  // namespace qd
