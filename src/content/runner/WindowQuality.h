#pragma once

#include <functional>
#include <optional>

#include "platform/render/RenderLook.h"
#include "platform/store/Preferences.h"

namespace qd {

class App;
class GlRenderer;

// Keeps the window's renderer at the quality level the player wants: the command line's for
// this run, else the stored one, else the one `measure` finds (stored for the next runs), else
// low. A
// level the player picks in the settings window reaches the renderer from its next frame.
class WindowQuality {
public:
    WindowQuality(App& app, GlRenderer& renderer, std::optional<RenderQuality> forced,
                  const std::function<RenderQuality()>& measure);
    WindowQuality(const WindowQuality&) = delete;
    WindowQuality& operator=(const WindowQuality&) = delete;

    RenderQuality Current() const { return current_; }

private:
    void Apply(RenderQuality quality);

    GlRenderer& renderer_;
    RenderQuality current_ = RenderQuality::Low;
    // What the store held when last looked at: only a change of it moves the level, so that a
    // run given --quality keeps it while other settings are written.
    std::optional<RenderQuality> stored_;
    Preferences::Watch watch_;
};

}  // namespace qd
