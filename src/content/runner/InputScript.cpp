#include "content/runner/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "content/ContentError.h"

namespace qd {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseNumber(std::string_view field, double& out) {
    field = Trim(field);
    if (field.empty()) return false;
    if (field.front() == '+') field.remove_prefix(1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(out);
}

}  // namespace

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    const std::string source(sourceName);
    std::size_t lineNumber = 0;
    bool header = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = Trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNumber;
        auto fail = [&](const std::string& what) -> void {
            throw ContentError(source + ":" + std::to_string(lineNumber) + ": " + what);
        };
        if (line.empty()) continue;
        if (!header) {
            if (line != "t,pitch,roll,throttle,yaw") fail("expected the header t,pitch,roll,throttle,yaw");
            header = true;
            continue;
        }
        double values[5];
        std::size_t count = 0;
        std::string_view rest = line;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            if (count == 5) fail("expected 5 values, found more");
            if (!ParseNumber(field, values[count])) fail("value " + std::to_string(count + 1) + " is not a number");
            ++count;
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        if (count != 5) fail("expected 5 values, found " + std::to_string(count));
        if (values[0] < 0.0) fail("t must not be negative");
        if (!script.rows_.empty() && values[0] <= script.rows_.back().t) fail("t must be greater than on the row before");
        for (int i = 1; i < 5; ++i) {
            if (values[i] < -1.0 || values[i] > 1.0) fail("stick deflections run from -1 to 1");
        }
        script.rows_.push_back({values[0], Vector4(static_cast<float>(values[1]), static_cast<float>(values[2]),
                                                   static_cast<float>(values[3]), static_cast<float>(values[4]))});
    }
    if (!header) throw ContentError(source + ": empty; expected the header t,pitch,roll,throttle,yaw");
    return script;
}

const InputScript::Row* InputScript::At(double t) const {
    const Row* current = nullptr;
    for (const Row& row : rows_) {
        if (row.t > t) break;
        current = &row;
    }
    return current;
}

}  // namespace qd
