/*
 * Settles on one render quality while constructing, pushes it into the renderer's look, then
 * follows later changes of the stored preference. A forced level is applied without being stored.
 */
#include "content/runner/WindowQuality.h"

#include "platform/core/App.h"
#include "platform/render/gl/GlRenderer.h"
#include "profile/GraphicsQuality.h"

namespace qd {

WindowQuality::WindowQuality(App& app, GlRenderer& renderer, std::optional<RenderQuality> forced,
                             const std::function<RenderQuality()>& measure)
    : renderer_(renderer) {
    Preferences& prefs = app.GetPreferences();
    stored_ = GraphicsQuality::Stored(prefs);
    if (forced) {
        Apply(*forced);
    } else if (stored_) {
        Apply(*stored_);
    } else if (!measure) {
        Apply(RenderQuality::Low);
    } else {
        const RenderQuality found = measure();
        Apply(found);
        // Remembered here so that a later preference change which leaves the quality alone
        // compares equal and is ignored.
        stored_ = found;
        GraphicsQuality::Store(prefs, found);
    }
    watch_ = prefs.OnChange([this, &prefs] {
        const std::optional<RenderQuality> now = GraphicsQuality::Stored(prefs);
        if (now == stored_) return;
        stored_ = now;
        // A cleared preference leaves the current level standing.
        if (now) Apply(*now);
    });
}

void WindowQuality::Apply(RenderQuality quality) {
    current_ = quality;
    // The look is read back first so that its other fields survive.
    RenderLook look = renderer_.Look();
    look.quality = quality;
    renderer_.SetLook(look);
}

}  // namespace qd
