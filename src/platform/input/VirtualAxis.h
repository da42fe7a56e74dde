#pragma once

#include <string>

namespace qd {

// A named axis that code writes directly (the on-screen sticks) and the input pipeline reads.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name, bool matchWithInputManager = true)
        : name_(std::move(name)), matchWithInputManager_(matchWithInputManager) {}

    const std::string& Name() const { return name_; }
    float GetValue() const { return value_; }
    void Update(float value) { value_ = value; }
    // May also be matched with the device's ordinary axes of the same name.
    bool MatchWithInputManager() const { return matchWithInputManager_; }

private:
    std::string name_;
    float value_ = 0.0f;
    bool matchWithInputManager_;
};

}  // namespace qd
