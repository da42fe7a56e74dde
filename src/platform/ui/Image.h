#pragma once

#include <memory>

#include "platform/math/Vector2.h"
#include "platform/ui/FillMethod.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace qd {

// A picture (or a plain colour without one) drawn in its element's rect, optionally only a
// filled part of it.
class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool filled = false;
    // Draw the picture at its own proportions, as large as fits and centred, instead of
    // stretched over the whole rect.
    bool preserveAspect = false;

    // The element's size (see RectTransform::SetSize); an image without a RectTransform keeps
    // it itself.
    void SetSize(Vector2 size);
    Vector2 GetSize() const;

private:
    Vector2 size_{100.0f, 100.0f};
};

}  // namespace qd
