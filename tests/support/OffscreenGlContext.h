#pragma once

#include <memory>
#include <string>

namespace qd {

class VirtualDisplay;

// A small hidden window with an OpenGL 3.3 core context, on a private virtual display, for
// drawing without a screen: the renderer's tests, its benchmark and screenshot tools. Software
// rendering is asked for, so results do not depend on the machine's graphics card.
class OffscreenGlContext {
public:
    OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;
    ~OffscreenGlContext();

    // Starts the display, the window and the context and makes it current. False with the
    // reason on failure; `displayMissing` tells a machine without Xvfb from a broken set-up.
    bool Create(int width, int height, std::string& error, bool* displayMissing = nullptr);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Shows the drawn frame (swaps buffers); ReadPixels reads the back buffer before this.
    void Present();
    void Finish();

private:
    std::unique_ptr<VirtualDisplay> server_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace qd
