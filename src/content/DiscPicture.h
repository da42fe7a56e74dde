#pragma once

#include <memory>

namespace qd {

class Texture;

// A white disc (or a ring, when `hole` is above 0: the inner radius as a share of the outer one)
// with a softened edge, tinted by the image that shows it: the sticks' knobs and touch areas.
std::shared_ptr<Texture> MakeDiscPicture(int diameter, float hole = 0.0f);

}  // namespace qd

namespace qd {

// A level bar with a mark in its middle: the tilt instruments turn it with the drone.
std::shared_ptr<Texture> MakeLevelPicture(int width, int height);

}  // namespace qd

namespace qd {

// An arrow pointing right (+x), white with a softened edge: turned towards what lies off screen.
std::shared_ptr<Texture> MakeArrowPicture(int size);

}  // namespace qd
