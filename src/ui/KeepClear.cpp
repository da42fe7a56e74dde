#include "ui/KeepClear.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace qd {

void KeepClear::LateUpdate() {
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    if (!rt) return;
    if (!placed_) {
        own_ = rt->anchoredPosition;
        placed_ = true;
    }
    const float scale = rt->CanvasScale();
    // The rect it would have in its own place.
    Rect me = rt->GetScreenRect();
    me.x += (own_.x - rt->anchoredPosition.x) * scale;
    float shift = 0.0f;  // pixels, in the direction it gives way
    for (const Ref<GameObject>& other : avoid) {
        const GameObject* o = other.Get();
        const auto* ort = o && o->IsActiveInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
        if (!ort) continue;
        const Rect r = ort->GetScreenRect();
        if (me.y >= r.y + r.height || r.y >= me.y + me.height) continue;
        const float needed =
            towardsX < 0.0f ? (me.x + me.width) - (r.x - margin * scale) : (r.x + r.width + margin * scale) - me.x;
        // Only what lies across its way: something it has already passed is no obstacle.
        if (needed > 0.0f && needed < me.width + r.width + 2.0f * margin * scale) shift = std::max(shift, needed);
    }
    const float x = own_.x + (towardsX < 0.0f ? -shift : shift) / scale;
    if (std::fabs(x - rt->anchoredPosition.x) < 0.01f) return;
    rt->anchoredPosition.x = x;
    rt->Relayout();
}

}  // namespace qd
