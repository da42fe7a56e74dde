#pragma once

#include <memory>

namespace qd {

// Base of everything a weak handle can point at. The token dies with the object, so a handle
// can tell a living object from a destroyed one without owning it.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    std::weak_ptr<const void> Token() const { return token_; }

private:
    std::shared_ptr<const void> token_;
};

}  // namespace qd
