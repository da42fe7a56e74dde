/*
 * Keeps the render lists in order while components come and go. Each component stores its own
 * slot, so leaving needs no search.
 */
#include "platform/render/RenderList.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderComponent.h"

namespace qd {

void RenderList::Add(RenderComponent& item) {
    if (item.renderListSlot_ >= 0) return;
    Entries& list = lists_[static_cast<std::size_t>(item.renderListKind_)];
    item.renderListSlot_ = static_cast<int>(list.items.size());
    list.items.push_back(&item);
}

void RenderList::Remove(RenderComponent& item) {
    if (item.renderListSlot_ < 0) return;
    Entries& list = lists_[static_cast<std::size_t>(item.renderListKind_)];
    // Nothing is shifted here, so the slots of the others stay valid until Packed.
    list.items[static_cast<std::size_t>(item.renderListSlot_)] = nullptr;
    item.renderListSlot_ = -1;
    ++list.gaps;
}

const std::vector<RenderComponent*>& RenderList::Packed(Kind kind) {
    Entries& list = lists_[static_cast<std::size_t>(kind)];
    if (list.gaps == 0) return list.items;
    std::size_t kept = 0;
    // Closes the gaps in place and keeps the order: from A, null, C, the slot of C goes from 2 to
    // 1. The result is the live list, so nothing may join or leave while a caller walks it.
    for (RenderComponent* item : list.items) {
        if (!item) continue;
        item->renderListSlot_ = static_cast<int>(kept);
        list.items[kept++] = item;
    }
    list.items.resize(kept);
    list.gaps = 0;
    return list.items;
}

RenderList& RenderList::Of(const Component& component) { return component.GetScene().GetRenderList(); }

bool RenderList::Shows(const Component& component) {
    return !component.IsDestroyed() && !component.GetGameObject().IsDestroyed();
}

}  // namespace qd
