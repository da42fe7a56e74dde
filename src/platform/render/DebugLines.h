#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace qd {

// The engine's debug view: segments that code draws for one frame to show what it computes (a
// gun's aim cones, for example). The window draws them over the scene and the app forgets them
// at the end of the frame. Off unless the developer asks for it (`--debug-view`): then a call
// keeps nothing, so code may draw unconditionally and players never see a line.
class DebugLines {
public:
    struct Segment {
        Vector3 from;
        Vector3 to;
        Color color;
    };

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        if (!enabled) segments_.clear();
    }

    void Line(Vector3 from, Vector3 to, Color color) {
        if (enabled_) segments_.push_back({from, to, color});
    }
    // From `origin` along `direction` (a unit vector) for `length`.
    void Ray(Vector3 origin, Vector3 direction, float length, Color color) {
        Line(origin, origin + direction * length, color);
    }

    const std::vector<Segment>& Segments() const { return segments_; }
    void Clear() { segments_.clear(); }

private:
    bool enabled_ = false;
    std::vector<Segment> segments_;
};

}  // namespace qd
