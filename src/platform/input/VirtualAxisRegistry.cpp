/*
 * Stores shared virtual axes by name; lookups that miss give null or 0 instead of failing, and
 * GetValue goes through Find.
 */
#include "platform/input/VirtualAxisRegistry.h"

namespace qd {

bool VirtualAxisRegistry::Register(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return false;
    return axes_.try_emplace(axis->Name(), std::move(axis)).second;
}

void VirtualAxisRegistry::Unregister(std::string_view name) {
    auto it = axes_.find(name);
    if (it != axes_.end()) axes_.erase(it);
}

bool VirtualAxisRegistry::Exists(std::string_view name) const { return axes_.find(name) != axes_.end(); }

// The pointer is borrowed: once the name is unregistered, it lives only as long as another owner
// holds the axis.
const VirtualAxis* VirtualAxisRegistry::Find(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : it->second.get();
}

float VirtualAxisRegistry::GetValue(std::string_view name) const {
    const VirtualAxis* a = Find(name);
    return a ? a->GetValue() : 0.0f;
}

}  // namespace qd
