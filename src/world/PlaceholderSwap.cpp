/*
 * On start, walks a snapshot of the source's children and instantiates the templates their names
 * call for. Without a source nothing happens; without a new parent the copies are made with a null
 * one.
 */
#include "world/PlaceholderSwap.h"

#include <vector>

#include "platform/core/Scene.h"

namespace qd {

void PlaceholderSwap::Start() {
    GameObject* from = source.Get();
    if (!from) return;
    GameObject* parent = newParent.Get();
    // The children as they are now: copies made under the same parent are not placeholders.
    const std::vector<Transform*> placeholders = from->GetTransform().Children();
    for (const Transform* child : placeholders) {
        const std::string& name = child->GetGameObject().GetName();
        GameObject* last = nullptr;
        for (std::size_t kind = 0; kind < change.size(); ++kind) {
            // Kind 0 looks for '1', kind 1 for '2': a name with "12" in it gets both copies, and
            // "10" counts as a 1.
            if (name.find(static_cast<char>('1' + kind)) == std::string::npos) continue;
            if (GameObject* copy = GetScene().Instantiate(change[kind], child->GetPosition(), child->GetRotation(),
                                                          parent ? &parent->GetTransform() : nullptr))
                last = copy;
        }
        // Earlier copies for the same child keep the scale they were made with.
        if (last) last->GetTransform().SetLocalScale(child->GetLocalScale());
    }
}

}  // namespace qd
