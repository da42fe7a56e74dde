#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/draw/GlTextureCache.h"
#include "platform/ui/draw/LabelPictures.h"
#include "platform/ui/draw/UiFonts.h"

struct ImGuiContext;

namespace qd {

class Scene;
class WorldCanvas;

// Draws the user interface of a scene over whatever the framebuffer holds, with Dear ImGui's
// draw lists and its OpenGL 3 backend: every shown canvas in draw order, each depth first, the
// way the event system picks what a pointer hits. Dear ImGui only draws here: it is fed no
// input, so it can neither take a pointer from the game nor show a widget of its own.
class UiDrawer {
public:
    struct Stats {
        int elements = 0;  // graphics and controls drawn
        int vertices = 0;
        std::size_t textures = 0;  // pictures held on the graphics card
    };

    UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;
    ~UiDrawer();

    // With the window's OpenGL context current. A missing font is not fatal (labels fall back
    // to plain ASCII) but is reported in `warning`. False only when the backend cannot start.
    bool Initialize(std::string& warning);
    // `seconds` since the last drawn frame, for the text caret's blink.
    void Draw(Scene& scene, int framebufferWidth, int framebufferHeight, float seconds);
    const Stats& LastStats() const { return stats_; }

private:
    ImGuiContext* context_ = nullptr;
    bool backend_ = false;
    UiFonts fonts_;
    GlTextureCache textures_;
    LabelPictures pictures_;
    double time_ = 0.0;
    Stats stats_;
    std::vector<std::pair<float, WorldCanvas*>> worldCanvases_;  // by distance, drawn each frame
};

}  // namespace qd
