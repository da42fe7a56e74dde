#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/input/InputDevice.h"
#include "platform/input/TransparentHash.h"

namespace qd {

// An input device that tests and scripts drive by hand.
class HeadlessInput : public InputDevice {
public:
    float GetAxis(std::string_view name) const override;
    bool GetKey(std::string_view key) const override;

    void SetAxis(std::string_view name, float value);
    void SetKey(std::string_view key, bool held);
    void Clear();

private:
    std::unordered_map<std::string, float, TransparentHash, std::equal_to<>> axes_;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> keys_;
};

}  // namespace qd
