#pragma once

namespace qd {

// How much the window's renderer draws beyond flat colours. Low is the plain look for the
// slowest machines; each level above adds to it. The headless game draws nothing and never
// reads this.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

struct RenderLook {
    RenderQuality quality = RenderQuality::Low;
    // The pilot's view bent as a wide FPV lens bends it (barrel distortion).
    bool lens = false;
};

}  // namespace qd
