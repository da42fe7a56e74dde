#pragma once

#include <memory>

namespace qd {

class Texture;

// The background of the input-curve picture: a dark card with a grid and the two axes crossing
// where the curve painter puts the origin (column 125, row 86), 250 x 172 pixels.
std::shared_ptr<Texture> MakeCurveBackground();

}  // namespace qd
