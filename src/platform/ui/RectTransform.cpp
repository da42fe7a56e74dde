/*
 * Turns anchors, pivot and size into a position in screen pixels, and builds the element's
 * rectangle back from that position when asked. Layout runs from the top down: an element's
 * position is written first, then the elements below read a parent rectangle made from that fresh
 * position. Sizes are not stored but worked out on request by climbing to the nearest canvas or
 * element, or to the whole screen when there is neither.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace qd {

namespace {

Rect ScreenOf(const Component& c) {
    const Device& device = c.GetApp().GetDevice();
    return {0.0f, 0.0f, static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

Vector2 Scaled(Vector2 v, Vector2 s) { return {v.x * s.x, v.y * s.y}; }

}  // namespace

void RectTransform::Awake() { LayoutSelf(); }

void RectTransform::SetLayout(Vector2 anchorMin_, Vector2 anchorMax_, Vector2 anchoredPosition_, Vector2 sizeDelta_,
                              Vector2 pivot_) {
    anchorMin = anchorMin_;
    anchorMax = anchorMax_;
    anchoredPosition = anchoredPosition_;
    sizeDelta = sizeDelta_;
    pivot = pivot_;
    Relayout();
}

Rect RectTransform::ParentRect() const {
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        const GameObject& o = t->GetGameObject();
        if (const Canvas* canvas = o.GetComponent<Canvas>()) return canvas->GetScreenRect();
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->GetScreenRect();
    }
    return ScreenOf(*this);
}

float RectTransform::CanvasScale() const {
    const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

Vector2 RectTransform::GetSize() const {
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) return canvas->GetScreenRect().Size();
    float scale = 1.0f;
    return SizeUnderCanvas(scale);
}

Vector2 RectTransform::SizeUnderCanvas(float& scale) const {
    // Every element between this one and its canvas has that canvas's scale: found once on the
    // way up, not again at each level of the nesting, which made a deep element's size cost the
    // square of its depth, many times a frame.
    Vector2 parent = ScreenOf(*this).Size();
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        const GameObject& o = t->GetGameObject();
        if (const Canvas* canvas = o.GetComponent<Canvas>()) {
            parent = canvas->GetScreenRect().Size();
            scale = canvas->ScaleFactor();
            break;
        }
        // The parent element computes its own size the same way, so the recursion climbs to the
        // canvas and hands its scale down through the reference. It has to finish before the last
        // line here uses `scale`.
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
            parent = rt->SizeUnderCanvas(scale);
            break;
        }
    }
    // With anchors 0 and 1, a parent 800 wide, a sizeDelta of -20 and a scale of 2, the width is
    // 800 - 40 = 760.
    return Scaled(anchorMax - anchorMin, parent) + sizeDelta * scale;
}

Rect RectTransform::GetScreenRect() const {
    const Vector3 at = GetTransform().GetPosition();
    const Vector2 size = GetSize();
    const Vector2 min = Vector2{at.x, at.y} - Scaled(pivot, size);
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::SetSize(Vector2 pixelsOrUnits) {
    sizeDelta = pixelsOrUnits;
    Relayout();
}

void RectTransform::LayoutSelf() {
    Vector2 at;
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
        const Rect screen = canvas->GetScreenRect();
        at = screen.Min() + Scaled(pivot, screen.Size());
    } else {
        const Rect parent = ParentRect();
        const Vector2 a0 = parent.Min() + Scaled(anchorMin, parent.Size());
        const Vector2 a1 = parent.Min() + Scaled(anchorMax, parent.Size());
        // For a parent starting at x 100 and 400 wide, anchors 0.25 and 0.75 give 200 and 400. A
        // pivot of 0.5 lands on 300, and an anchoredPosition of 10 at scale 2 moves it to 320.
        at = a0 + Scaled(a1 - a0, pivot) + anchoredPosition * CanvasScale();
    }
    GetTransform().SetPosition({at.x, at.y, 0.0f});
}

void RectTransform::Relayout() {
    LayoutSelf();
    for (Transform* child : GetTransform().Children()) RelayoutTree(child->GetGameObject());
}

void RectTransform::RelayoutTree(GameObject& object) {
    if (object.IsDestroyed()) return;
    if (RectTransform* rt = object.GetComponent<RectTransform>()) {
        // Relayout goes on to the children itself, so returning here keeps the subtree from being
        // laid out twice.
        rt->Relayout();
        return;
    }
    // An object without layout data is passed through: elements below it take their parent rect
    // from further up.
    for (Transform* child : object.GetTransform().Children()) RelayoutTree(child->GetGameObject());
}

}  // namespace qd
