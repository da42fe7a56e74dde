#pragma once

namespace qd {

// A corner of a camera-facing quad (a particle or a piece of line). The colour is premultiplied;
// an alpha of 0 adds light instead of covering. `u, v` run from -1 to 1 across the quad and
// fade its edges.
struct SpriteVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

}  // namespace qd
