#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/math/Vector4.h"

namespace qd {

// A scripted flight: from each row's time on (game seconds), the sticks are held at the row's
// deflections. Vector4 order as the command record: pitch, roll, throttle, yaw.
class InputScript {
public:
    struct Row {
        double t = 0.0;
        Vector4 sticks;
    };

    // Throws ContentError naming the file and line at fault.
    static InputScript Load(const std::filesystem::path& file);
    static InputScript Parse(std::string_view text, std::string_view sourceName);

    // The row in force at game time t, or null before the first row.
    const Row* At(double t) const;
    const std::vector<Row>& Rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

}  // namespace qd
