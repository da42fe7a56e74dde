#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Curve.h"

namespace qd {

class Texture;

// Paints the input curve, three pixels thick and green, over a copy of the background picture:
// positive deflections on the right, point-mirrored negative ones on the left.
class CurveVisualizer : public Component {
public:
    std::shared_ptr<const Texture> defaultImage;
    Curve c;

    void Start() override;
    void EditKeysAngle();

    // The picture last painted (a new texture every time).
    std::shared_ptr<const Texture> Picture() const { return picture; }

private:
    void UpdateCurve();

    std::shared_ptr<const Texture> picture;
};

}  // namespace qd
