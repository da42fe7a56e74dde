/*
 * Builds a virtual X display, SDL video, a hidden window and an OpenGL context, each step resting
 * on the one before. Create stops at the first step that fails and leaves what it has made in the
 * members, where the destructor finds it and takes it down.
 */
#include "support/OffscreenGlContext.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "support/VirtualDisplay.h"

namespace qd {

OffscreenGlContext::OffscreenGlContext() = default;

// Undoes Create in reverse. The server goes last because SDL still talks to it while closing the
// window and video.
OffscreenGlContext::~OffscreenGlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    server_.reset();
}

bool OffscreenGlContext::Create(int width, int height, std::string& error, bool* displayMissing) {
    if (displayMissing) *displayMissing = false;
    // The display also points this process at itself: DISPLAY, SDL on X11, Mesa in software.
    server_ = VirtualDisplay::Start(std::max(width, 64), std::max(height, 64), error);
    if (!server_) {
        if (displayMissing) *displayMissing = true;
        return false;
    }
    // Comes after the display has started, since SDL reads DISPLAY and its driver choice from the
    // environment here.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // SDL applies these when it makes the window and context, so they have to be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The window keeps the requested size even where the display was enlarged: 32 x 100 opens on a
    // 64 x 100 display.
    window_ = SDL_CreateWindow("Quadrift", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
    if (!context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(0);
    // The size in pixels, which can differ from the size asked for.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
    return true;
}

void OffscreenGlContext::Present() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void OffscreenGlContext::Finish() {
    using FinishFn = void (*)();
    if (auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"))) finish();
}

}  // namespace qd
