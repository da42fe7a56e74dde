#pragma once

#include <stdexcept>

namespace qd {

// A content file that is missing or malformed: one line naming the file and the fault.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qd
