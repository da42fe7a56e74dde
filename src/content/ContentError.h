#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qd {

// A content file that is missing or malformed: one line naming the file and the fault.
class ContentError : public std::runtime_error {
public:
    // Names and keys come from the file itself: a control character in one would break the
    // line, so each is shown as a '?'.
    explicit ContentError(std::string message) : std::runtime_error(OneLine(std::move(message))) {}

private:
    static std::string OneLine(std::string text) {
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return text;
    }
};

}  // namespace qd
