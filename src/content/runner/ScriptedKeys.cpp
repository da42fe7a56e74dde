/*
 * Turns the list of keys wanted down into press and release calls by comparing it with the list
 * from the previous call.
 */
#include "content/runner/ScriptedKeys.h"

#include <algorithm>

#include "platform/core/App.h"
#include "platform/input/HeadlessInput.h"

namespace qd {

ScriptedKeys::Press ScriptedKeys::HeadlessPress(App& app) {
    return [&app](std::string_view key, bool down) {
        if (auto* input = dynamic_cast<HeadlessInput*>(&app.GetInput())) input->SetKey(key, down);
    };
}

void ScriptedKeys::Hold(const std::vector<std::string>& keys) {
    if (!press_) return;
    // Releases go first: from {w, a} to {w, d}, a goes up, then d goes down, and w gets no call.
    for (const std::string& key : held_)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) press_(key, false);
    for (const std::string& key : keys)
        if (std::find(held_.begin(), held_.end(), key) == held_.end()) press_(key, true);
    held_ = keys;
}

}  // namespace qd
