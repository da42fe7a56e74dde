#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace qd {

// The root of a user-interface tree. Its rect is the whole screen; its elements are laid out in
// canvas units that the scale factor turns into pixels, and laid out again whenever the screen
// size changes.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the width, 1 with the height, in between a geometric blend of the two.
    float matchWidthOrHeight = 0.5f;
    // Canvases draw (and take pointers) in ascending order; equal orders in creation order.
    int sortingOrder = 0;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // (w / refW)^(1 - m) * (h / refH)^m.
    float ScaleFactor() const;
    Rect GetScreenRect() const;
    void RelayoutAll();
    // Lays everything out again when the screen has changed size since the last layout; true
    // when it did.
    bool RelayoutIfScreenChanged();

private:
    int laidOutWidth_ = -1;
    int laidOutHeight_ = -1;
};

}  // namespace qd
