/*
 * Keeps two layouts for each registered element and applies the one that fits the screen's shape.
 * Add places an element at once, and the frame callbacks lay out all entries again only when the
 * orientation has changed.
 */
#include "content/screens/OrientationLayout.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qd {

OrientationLayout& OrientationLayout::Of(GameObject& canvas) {
    if (auto* existing = canvas.GetComponent<OrientationLayout>()) return *existing;
    return canvas.AddComponent<OrientationLayout>();
}

bool OrientationLayout::Portrait() const {
    const Device& device = GetApp().GetDevice();
    // A square screen counts as landscape.
    return device.ScreenHeight() > device.ScreenWidth();
}

void OrientationLayout::Awake() { Apply(true); }
void OrientationLayout::Update() { Apply(false); }
void OrientationLayout::LateUpdate() { Apply(false); }

void OrientationLayout::Add(RectTransform& element, const Layout& landscape, const Layout& portrait) {
    entries.push_back({element, landscape, portrait});
    const Layout& l = Portrait() ? portrait : landscape;
    element.SetLayout(l.anchorMin, l.anchorMax, l.position, l.size, l.pivot);
}

void OrientationLayout::Apply(bool force) {
    const int now = Portrait() ? 1 : 0;
    // Lets the second check in a frame cost only a comparison. Awake forces a pass whatever was
    // applied before.
    if (now == applied_ && !force) return;
    applied_ = now;
    for (const Entry& e : entries) {
        RectTransform* element = e.element.Get();
        // Entries are not removed, so one whose element is gone is passed over.
        if (!element) continue;
        const Layout& l = now == 1 ? e.portrait : e.landscape;
        element->SetLayout(l.anchorMin, l.anchorMax, l.position, l.size, l.pivot);
    }
}

}  // namespace qd
