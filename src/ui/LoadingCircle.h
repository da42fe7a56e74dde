#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Image;

// A ring that fills clockwise in a second and empties counter-clockwise in the next, for as
// long as its object is shown: the image on the same object.
class LoadingCircle : public Component {
public:
    void Start() override;
    void Update() override;

    float Fill() const { return t; }

private:
    Ref<Image> image;
    float t = 0.0f;
    int direction = 1;
};

}  // namespace qd
