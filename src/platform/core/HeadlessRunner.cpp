/*
 * Runs a rounded number of equal frames, 0.5 s at 60 fps giving 30, checking for quit before each.
 */
#include "platform/core/HeadlessRunner.h"

#include "platform/core/App.h"

namespace qd {

void RunHeadless(App& app, double seconds, double fps) {
    const float frame = static_cast<float>(1.0 / fps);
    const auto frames = static_cast<long long>(seconds * fps + 0.5);
    for (long long i = 0; i < frames && !app.QuitRequested(); ++i) app.RunFrame(frame);
}

}  // namespace qd
