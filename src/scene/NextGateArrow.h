#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"
#include "scene/CourseChoice.h"

namespace qd {

class Camera;

// While a course is open and its lit gate is out of the picture, an arrow at the edge of the
// screen points the way to it; once the gate is in view the arrow goes. It sits on an element
// of the flying screen, with the arrow's picture (pointing right) on the child `arrow`.
class NextGateArrow : public Component {
public:
    Ref<GameObject> arrow;
    // How far in from the screen's edge the arrow keeps, in canvas units.
    float margin = 70.0f;
    // What the arrow keeps off (the buttons, the instruments): where its way round the screen
    // runs over one, it slides along that one's inner side instead.
    std::vector<Ref<GameObject>> keepOff;

    void LateUpdate() override;

    // Where `target` lies as seen from `camera` on a `screen` of pixels: nothing when it is in
    // the picture, else the direction to look towards (a unit vector on the screen, y up);
    // behind the camera, left or right, whichever way is shorter.
    static bool OffScreenDirection(const Camera& camera, Vector2 screen, Vector3 target, Vector2& direction);

private:
    // Found once and kept: the arrow points every frame.
    Ref<CourseChoice> courses_;
    void Show(bool shown);
    Vector2 ClearOfKeepOff(Vector2 at, Vector2 half, float screenWidth);
    // The shown keepOff rects of this frame, measured once for both passes.
    std::vector<Rect> keepOffRects_;
};

}  // namespace qd
