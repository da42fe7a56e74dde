#pragma once

#include <string>

namespace qd {

// How the game's window opens. Sizes are in the window system's units; on a high-density
// screen the framebuffer behind them has more pixels.
struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Quadrift";
};

}  // namespace qd
