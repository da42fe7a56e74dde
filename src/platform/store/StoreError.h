#pragma once

#include <stdexcept>

namespace qd {

// Raised when a preferences file cannot be opened; the message is one line that names the file.
class StoreError : public std::runtime_error {
public:
  using runtime_error::runtime_error;
};

} // namespace qd
