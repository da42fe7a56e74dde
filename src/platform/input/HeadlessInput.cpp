#include "platform/input/HeadlessInput.h"

#include <algorithm>
#include <cctype>

namespace qd {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

float HeadlessInput::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool HeadlessInput::GetKey(std::string_view key) const {
    // Asked for every frame by every stick, mostly with no key held at all.
    if (keys_.empty()) return false;
    // Lower-case names, as the game uses, cost no copy.
    const bool lower = std::none_of(key.begin(), key.end(), [](unsigned char c) { return std::isupper(c) != 0; });
    return lower ? keys_.find(key) != keys_.end() : keys_.find(Lower(key)) != keys_.end();
}

void HeadlessInput::SetAxis(std::string_view name, float value) {
    value = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    axes_.insert_or_assign(std::string(name), value);
}

void HeadlessInput::SetKey(std::string_view key, bool held) {
    if (held) {
        keys_.insert(Lower(key));
    } else {
        keys_.erase(Lower(key));
    }
}

void HeadlessInput::Poll() {
    pressed_.clear();
    for (const std::string& key : keys_)
        if (keysBefore_.find(key) == keysBefore_.end()) pressed_.push_back(key);
    // Set by hand, keys have no order of their own: by name, so that runs repeat.
    std::sort(pressed_.begin(), pressed_.end());
    keysBefore_ = keys_;
}

void HeadlessInput::Clear() {
    axes_.clear();
    keys_.clear();
}

}  // namespace qd
