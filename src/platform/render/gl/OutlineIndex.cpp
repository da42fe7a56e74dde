/*
 * Keeps a flat array of object and outline pairs, sorted by object address, to find the outline
 * that rings an object. Gather rebuilds it from the render list and folds duplicates into one
 * entry per object. Of then climbs from an object through its parents with a binary search at each
 * step, so it sees only what the last Gather stored.
 */
#include "platform/render/gl/OutlineIndex.h"

#include <algorithm>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderList.h"

namespace qd {

void OutlineIndex::Gather(RenderList& list) {
    byObject_.clear();
    for (const Outline* outline : list.Items<Outline>())
        if (RenderList::Shows(*outline)) byObject_.emplace_back(&outline->GetGameObject(), outline);
    if (byObject_.size() < 2) return;
    // std::less orders unrelated pointers consistently, which a plain < does not promise; the
    // search in Of must use the same order.
    const auto byObject = [](const auto& a, const auto& b) { return std::less<const GameObject*>{}(a.first, b.first); };
    std::sort(byObject_.begin(), byObject_.end(), byObject);
    // Of several on one object, the last of its components rings it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < byObject_.size();) {
        std::size_t j = i + 1;
        while (j < byObject_.size() && byObject_[j].first == byObject_[i].first) ++j;
        const Outline* last = byObject_[i].second;
        if (j - i > 1) {
            // Each match overwrites the one before, so the result does not depend on how the
            // unstable sort arranged equal keys.
            for (const auto& c : byObject_[i].first->Components())
                for (std::size_t k = i; k < j; ++k)
                    if (c.get() == byObject_[k].second) last = byObject_[k].second;
        }
        // kept never passes i, so packing in place cannot overwrite a group still to be read.
        byObject_[kept++] = {byObject_[i].first, last};
        i = j;
    }
    byObject_.resize(kept);
}

const Outline* OutlineIndex::Of(const GameObject& object) const {
    if (byObject_.empty()) return nullptr;
    // The nearest one on the object or above it.
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        const GameObject* o = &t->GetGameObject();
        const auto it = std::lower_bound(
            byObject_.begin(), byObject_.end(), o,
            [](const auto& entry, const GameObject* key) { return std::less<const GameObject*>{}(entry.first, key); });
        if (it != byObject_.end() && it->first == o) return it->second;
    }
    return nullptr;
}

}  // namespace qd
