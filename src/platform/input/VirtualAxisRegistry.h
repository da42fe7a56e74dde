#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/input/TransparentHash.h"
#include "platform/input/VirtualAxis.h"

namespace qd {

// Named virtual axes, kept for the application's lifetime. The first registration of a name
// wins: registering a taken name leaves the existing axis in place and ignores the new one.
class VirtualAxisRegistry {
public:
    // False when the name was already taken.
    bool Register(std::shared_ptr<VirtualAxis> axis);
    void Unregister(std::string_view name);
    bool Exists(std::string_view name) const;
    // 0 when nothing is registered under the name.
    float GetValue(std::string_view name) const;
    const VirtualAxis* Find(std::string_view name) const;
    std::size_t Count() const { return axes_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<VirtualAxis>, TransparentHash, std::equal_to<>> axes_;
};

}  // namespace qd
