#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Curve.h"

namespace qd {

class Texture;
struct Color;

// Paints the input curve, three pixels thick and green, over a copy of the background picture:
// positive deflections on the right, point-mirrored negative ones on the left.
class CurveVisualizer : public Component {
public:
    std::shared_ptr<const Texture> defaultImage;
    Curve c;

    void Start() override;
    void EditKeysAngle();

    // Paints `shape` (0 to 1 over 0 to 1, the magnitude of a full deflection) over a curve
    // background in `colour`, three pixels thick, mirrored through the centre for negative
    // deflections. The rates page paints its curves with it too.
    static void Paint(Texture& into, const std::function<float(float)>& shape, Color colour);

    // The picture last painted (a new texture every time).
    std::shared_ptr<const Texture> Picture() const { return picture; }

private:
    void UpdateCurve();

    std::shared_ptr<const Texture> picture;
};

}  // namespace qd
