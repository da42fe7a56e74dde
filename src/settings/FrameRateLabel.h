#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;

// The frames a second the game draws, beside the quality level, so that a player can see what a
// level costs on the machine: counted over half a second of real time, while the window is open.
class FrameRateLabel : public Component {
public:
    Ref<Text> label;

    void OnEnable() override;
    void Update() override;

private:
    int frames_ = 0;
    double seconds_ = 0.0;
};

}  // namespace qd
