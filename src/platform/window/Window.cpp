/*
 * Opens an SDL window with a current OpenGL 3.3 core context and passes size, vsync and buffer
 * swaps on to SDL. Open is the way in: on failure it returns null and puts the reason in `error`.
 * The window and framebuffer sizes are cached, and RefreshSize has to run after a change for them
 * to be right.
 */
#include "platform/window/Window.h"

#include <SDL.h>

namespace qd {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set.
    if (!(x11 && *x11) && !(wayland && *wayland) && !(chosen && *chosen)) {
        error = kNoDisplay;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drawing nowhere, and the game would run unseen until
    // killed. Only a driver asked for by name may draw off screen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        // No Window exists yet, so the video subsystem is shut down by hand here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = kNoDisplay;
        return nullptr;
    }
    // From here on the destructor cleans up after an early return, whatever has been created by
    // then.
    std::unique_ptr<Window> window(new Window());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       config.width, config.height, flags);
    if (!window->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The swap interval belongs to the current context, hence after MakeCurrent. A driver that
    // refuses does not stop the window from opening.
    window->SetVsync(config.vsync);
    window->id_ = SDL_GetWindowID(window->window_);
    window->RefreshSize();
    return window;
}

// Taken down in reverse order: the context, its window, then the subsystem. Either handle may be
// null when Open gave up halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The two sizes differ on high-density displays, where 800x600 units can be 1600x1200 pixels.
void Window::RefreshSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &framebufferWidth_, &framebufferHeight_);
}

// The cached sizes keep their old values until RefreshSize is called.
void Window::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

// Returns whether the driver accepted the setting. When adaptive sync (-1) is refused, plain vsync
// (1) is tried.
bool Window::SetVsync(bool on) {
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive sync where the driver has it: a late frame tears instead of waiting a whole refresh.
    return SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace qd
