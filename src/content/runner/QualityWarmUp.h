#pragma once

#include <functional>

#include "platform/render/RenderLook.h"

namespace qd {

class App;
class GlRenderer;

// The first start's measure of the machine: the first map drawn from low over its pad, where
// the ground fills most of the view, at each level from the highest down for a fraction of a
// second, each frame put on screen by `present` as the game's own would be. The highest level
// whose frames leave room for the game's own work within 1/60 s wins; low when none does or
// nothing can be drawn.
RenderQuality MeasureQuality(App& app, GlRenderer& renderer, int width, int height,
                             const std::function<void()>& present);

}  // namespace qd
