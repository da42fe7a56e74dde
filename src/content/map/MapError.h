#pragma once

#include <stdexcept>

namespace qd {

// A map file that is missing or malformed. The message is one line: the file, where in it, and
// what is wrong, e.g. "content/maps/field.json: courses[0].gates[3].position: expected an array
// of 3 numbers".
class MapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qd
