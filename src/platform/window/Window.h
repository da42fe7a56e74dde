#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/WindowConfig.h"

struct SDL_Window;

namespace qd {

// The game's desktop window with its OpenGL 3.3 core context, current on the thread that
// opened it. Sizes are read again on RefreshSize, which the runner calls when the window system
// reports a change.
class Window {
public:
    // Null, with the reason in `error`, when there is no display or no such context. With no
    // display at all the reason is kNoDisplay, so that a program can say what works without one.
    static constexpr const char* kNoDisplay = "cannot open a window: no display";
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // In window units: where the mouse reports.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // In pixels: what is drawn, and what the user interface lays out in.
    int FramebufferWidth() const { return framebufferWidth_; }
    int FramebufferHeight() const { return framebufferHeight_; }
    void RefreshSize();
    // Asks the window system for a new size in window units; the change arrives as a window
    // event, like one the player made.
    void SetSize(int width, int height);

    // Waiting for the display's refresh; off lets a fixed-step run go as fast as it can.
    // False when the driver refuses.
    bool SetVsync(bool on);
    void Swap();

    SDL_Window* Handle() const { return window_; }
    std::uint32_t Id() const { return id_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    int framebufferWidth_ = 0;
    int framebufferHeight_ = 0;
};

}  // namespace qd
