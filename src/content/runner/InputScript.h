#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector4.h"

namespace qd {

// A scripted flight, in one of two forms. Sticks (header t,pitch,roll,throttle,yaw): from each
// row's time on (game seconds), the sticks are held at the row's deflections, in the command
// record's order. Keys (header t,keys): from each row's time on, the keys the row names are held
// and every other key is up; names as the game knows keys ("w", "up", "left shift"), joined by
// "+", an empty field for none.
class InputScript {
public:
    enum class Form { Sticks, Keys };
    struct Row {
        double t = 0.0;
        Vector4 sticks;
        std::vector<std::string> keys;
    };

    // Throws ContentError naming the file and line at fault.
    static InputScript Load(const std::filesystem::path& file);
    static InputScript Parse(std::string_view text, std::string_view sourceName);

    Form GetForm() const { return form_; }
    // The row in force at game time t, or null before the first row.
    const Row* At(double t) const;
    const std::vector<Row>& Rows() const { return rows_; }

private:
    Form form_ = Form::Sticks;
    std::vector<Row> rows_;
};

}  // namespace qd
