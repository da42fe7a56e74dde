/*
 * Counts Update calls and unscaled time, writes their quotient once half a second has gathered,
 * then starts again: 31 frames in 0.51 seconds read "61 fps".
 */
#include "settings/FrameRateLabel.h"

#include <cmath>
#include <string>

#include "platform/core/App.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

constexpr double kCountFor = 0.5;

}  // namespace

void FrameRateLabel::OnEnable() {
    frames_ = 0;
    seconds_ = 0.0;
}

void FrameRateLabel::Update() {
    ++frames_;
    seconds_ += GetApp().GetTime().UnscaledDeltaTime();
    if (seconds_ < kCountFor) return;
    if (Text* text = label.Get()) text->SetText(std::to_string(std::lround(frames_ / seconds_)) + " fps");
    frames_ = 0;
    seconds_ = 0.0;
}

}  // namespace qd
