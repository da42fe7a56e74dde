/*
 * Turns the text of a scripted flight into time-ordered rows and finds the row in force at a given
 * time. Load reads the whole file and hands its text to Parse, which takes the first non-blank
 * line as the header, settles the form by it, and makes one Row of each later non-blank line.
 * Malformed input throws ContentError, so a script that is returned has non-negative, strictly
 * rising times. At relies on that order.
 */
#include "content/runner/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "content/ContentError.h"
#include "platform/input/KeyNames.h"

namespace qd {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole trimmed field has to be one finite number. std::from_chars takes no leading plus, so
// one is dropped first: "+0.5" gives 0.5. "0.5x" fails because the parse stops before the end of
// the field, and "inf" or "nan", which from_chars accepts, fail the finite test.
bool ParseNumber(std::string_view field, double& out) {
    field = Trim(field);
    if (field.empty()) return false;
    if (field.front() == '+') field.remove_prefix(1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    return error == std::errc() && end == field.data() + field.size() && std::isfinite(out);
}

// "w+up+left shift": key names joined by "+" (the "+" of "keypad +" belongs to its name).
bool ParseKeys(std::string_view field, std::vector<std::string>& keys, std::string& what) {
    field = Trim(field);
    std::string name;
    auto finish = [&]() {
        std::string key(Trim(name));
        if (!KeyNames::IsKnown(key)) {
            what = "\"" + key + "\" is not the name of a key";
            return false;
        }
        // A key named twice is held once, so the list has no duplicates and keeps the order of
        // first mention.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
        name.clear();
        return true;
    };
    if (field.empty()) return true;
    for (char c : field) {
        // In "keypad ++w" the first plus finds "keypad " at the end of the name and joins it; the
        // second finds "keypad +" there and ends the name. The test needs the trailing space,
        // which is why the name is trimmed only in finish, and the lower case, which the loop has
        // already applied.
        const bool keypadPlus = c == '+' && name.size() >= 7 && name.compare(name.size() - 7, 7, "keypad ") == 0;
        if (c == '+' && !keypadPlus) {
            if (!finish()) return false;
        } else {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return finish();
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
    static constexpr std::string_view kSticksHeader = "t,pitch,roll,throttle,yaw";
    static constexpr std::string_view kKeysHeader = "t,keys";
    InputScript script;
    const std::string source(sourceName);
    std::size_t lineNumber = 0;
    bool header = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        // The file is opened in binary, so lines may end in "\r\n"; Trim takes the "\r" off. On a
        // last line without a line break, eol is npos and substr takes all that is left.
        const std::string_view line = Trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++lineNumber;
        // Never returns normally: code after a call to fail can count on the check having passed.
        auto fail = [&](const std::string& what) -> void {
            throw ContentError(source + ":" + std::to_string(lineNumber) + ": " + what);
        };
        if (line.empty()) continue;
        if (!header) {
            if (line == kKeysHeader) {
                // The sticks header sets nothing, since form_ starts as Sticks.
                script.form_ = Form::Keys;
            } else if (line != kSticksHeader) {
                fail("expected the header t,pitch,roll,throttle,yaw or t,keys");
            }
            header = true;
            continue;
        }
        Row row;
        if (script.form_ == Form::Keys) {
            const std::size_t comma = line.find(',');
            if (comma == std::string_view::npos) fail("expected a time and the keys held, separated by a comma");
            if (!ParseNumber(line.substr(0, comma), row.t)) fail("value 1 is not a number");
            std::string what;
            if (!ParseKeys(line.substr(comma + 1), row.keys, what)) fail(what);
        } else {
            double values[5];
            std::size_t count = 0;
            std::string_view rest = line;
            for (;;) {
                const std::size_t comma = rest.find(',');
                const std::string_view field = rest.substr(0, comma);
                // Tested before the value is stored, which keeps a sixth value from being written
                // past the end of the array.
                if (count == 5) fail("expected 5 values, found more");
                if (!ParseNumber(field, values[count])) fail("value " + std::to_string(count + 1) + " is not a number");
                ++count;
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
            if (count != 5) fail("expected 5 values, found " + std::to_string(count));
            // Starts at 1 because values[0] is the time, which has no upper bound.
            for (int i = 1; i < 5; ++i) {
                if (values[i] < -1.0 || values[i] > 1.0) fail("stick deflections run from -1 to 1");
            }
            row.t = values[0];
            row.sticks = Vector4(static_cast<float>(values[1]), static_cast<float>(values[2]),
                                 static_cast<float>(values[3]), static_cast<float>(values[4]));
        }
        if (row.t < 0.0) fail("t must not be negative");
        // Equal times are refused too, so no two rows compete for the same moment.
        if (!script.rows_.empty() && row.t <= script.rows_.back().t) fail("t must be greater than on the row before");
        script.rows_.push_back(std::move(row));
    }
    // A header with no rows under it is accepted; At then returns null for every time.
    if (!header) throw ContentError(source + ": empty; expected the header t,pitch,roll,throttle,yaw or t,keys");
    return script;
}

// Walks from the first row and stops at the first one later than t. With rows at 0, 1.5 and 3,
// both 1.5 and 2 give the row at 1.5. The pointer leads into rows_, so it must not outlive the
// script.
const InputScript::Row* InputScript::At(double t) const {
    const Row* current = nullptr;
    for (const Row& row : rows_) {
        if (row.t > t) break;
        current = &row;
    }
    return current;
}

}  // namespace qd
