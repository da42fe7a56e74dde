#include "settings/FrameRateReadout.h"

#include <cmath>
#include <string>

#include "platform/core/App.h"
#include "platform/ui/Text.h"

namespace qd {

void FrameRateReadout::OnEnable() {
    // What was counted before it was last hidden says nothing of the frames now.
    seconds_ = 0.0f;
    frames_ = 0;
    perSecond_ = 0;
    if (Text* text = number.Get()) text->SetText("-");
}

void FrameRateReadout::Update() {
    const float dt = GetApp().GetTime().UnscaledDeltaTime();
    if (!(dt > 0.0f)) return;
    seconds_ += dt;
    ++frames_;
    if (seconds_ < kInterval) return;
    perSecond_ = static_cast<int>(std::lround(static_cast<float>(frames_) / seconds_));
    seconds_ = 0.0f;
    frames_ = 0;
    // A few digits stay within the string's own buffer: the reading allocates nothing.
    if (Text* text = number.Get()) text->SetText(std::to_string(perSecond_));
}

}  // namespace qd
