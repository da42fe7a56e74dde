#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qd {

// A map file that is missing or malformed. The message is one line: the file, where in it, and
// what is wrong, e.g. "content/maps/field.json: courses[0].gates[3].position: expected an array
// of 3 numbers".
class MapError : public std::runtime_error {
public:
    // Names and keys come from the file itself: a control character in one would break the
    // line, so each is shown as a '?'.
    explicit MapError(std::string message) : std::runtime_error(OneLine(std::move(message))) {}

private:
    static std::string OneLine(std::string text) {
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return text;
    }
};

}  // namespace qd
