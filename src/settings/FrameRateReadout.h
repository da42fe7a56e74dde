#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// Frames a second, counted over the real frame times and written into `number` about twice a
// second. It sits on what it shows, so it counts only while it is on the screen, and the frames
// between two readings only add to a sum.
class FrameRateReadout : public Component {
public:
    static constexpr float kInterval = 0.5f;

    Ref<Text> number;

    void OnEnable() override;
    void Update() override;

    // The last reading, 0 before the first.
    int PerSecond() const { return perSecond_; }

private:
    float seconds_ = 0.0f;
    int frames_ = 0;
    int perSecond_ = 0;
};

}  // namespace qd
