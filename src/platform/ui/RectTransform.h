#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace qd {

class GameObject;

// Layout data of a user-interface element. The element's Transform world position is its pivot
// in screen pixels (origin bottom-left, y up, z = 0); layout writes it, and between layouts game
// code may move it freely: the screen rect follows the transform.
//
// From the parent rect P (the canvas's rect is the whole screen):
//   A0 = P.min + anchorMin * P.size,  A1 = P.min + anchorMax * P.size
//   size  = (A1 - A0) + sizeDelta * scale
//   pivot = lerp(A0, A1, pivot) + anchoredPosition * scale
// where `scale` is the canvas scale factor. An element on the canvas object itself covers the
// screen.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    void Awake() override;

    // Sets the layout and lays out this element and everything below it.
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta,
                   Vector2 pivot = {0.5f, 0.5f});
    // Pixels: the current transform position with the current size around the pivot.
    Rect GetScreenRect() const;
    // Pixels.
    Vector2 GetSize() const;
    // Sets sizeDelta (canvas units) and lays out this subtree.
    void SetSize(Vector2 pixelsOrUnits);
    // Recomputes this element's transform position from its parent rect, then its descendants'.
    void Relayout();

    // The rect this element is laid out in: the nearest canvas or element above it, else the
    // screen.
    Rect ParentRect() const;
    // Scale factor of the nearest canvas at or above this element, 1 without one.
    float CanvasScale() const;
    // Lays out every element at or below `object`, top-down, shown or not.
    static void RelayoutTree(GameObject& object);

private:
    void LayoutSelf();
    // The size under a parent that is not a canvas; `scale` becomes the scale of the canvas
    // above (left as it is without one).
    Vector2 SizeUnderCanvas(float& scale) const;
};

}  // namespace qd
