/*
 * Builds SDL events by hand and pushes them onto SDL's own queue, so whatever polls that queue
 * handles them like real input. The public calls choose an event type and pass through shared
 * builders for mouse and finger, while text and keys fill their own events. Each event carries the
 * window's id and starts zeroed, so a field not set here reads as 0.
 */
#include "platform/window/InputInjector.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/window/Window.h"

namespace qd {

void InputInjector::Mouse(std::uint32_t type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    // Mouse events hold whole window units, so 10.5 becomes 11 and not a truncated 10.
    const auto ix = static_cast<Sint32>(std::lround(x));
    const auto iy = static_cast<Sint32>(std::lround(y));
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = window_.Id();
        event.motion.which = 0;
        event.motion.x = ix;
        event.motion.y = iy;
    } else {
        event.button.windowID = window_.Id();
        // Device 0 is not SDL_TOUCH_MOUSEID, whose events PointerRouter drops.
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = ix;
        event.button.y = iy;
    }
    SDL_PushEvent(&event);
}

void InputInjector::MouseDown(float x, float y) { Mouse(SDL_MOUSEBUTTONDOWN, x, y); }
void InputInjector::MouseMove(float x, float y) { Mouse(SDL_MOUSEMOTION, x, y); }
void InputInjector::MouseUp(float x, float y) { Mouse(SDL_MOUSEBUTTONUP, x, y); }

void InputInjector::Finger(std::uint32_t type, std::int64_t finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    // SDL reports fingers as fractions of the window: x 200 in a window 800 wide is sent as 0.25,
    // which PointerRouter multiplies back. The window's size must not be zero.
    event.tfinger.x = x / static_cast<float>(window_.Width());
    event.tfinger.y = y / static_cast<float>(window_.Height());
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    event.tfinger.windowID = window_.Id();
    SDL_PushEvent(&event);
}

void InputInjector::FingerDown(std::int64_t finger, float x, float y) { Finger(SDL_FINGERDOWN, finger, x, y); }
void InputInjector::FingerMove(std::int64_t finger, float x, float y) { Finger(SDL_FINGERMOTION, finger, x, y); }
void InputInjector::FingerUp(std::int64_t finger, float x, float y) { Finger(SDL_FINGERUP, finger, x, y); }

void InputInjector::Text(std::string_view typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window_.Id();
    // One byte is kept for the terminator; the limit counts bytes, not characters, and the rest is
    // dropped.
    const std::size_t n = std::min(typed.size(), sizeof(event.text.text) - 1);
    std::copy_n(typed.data(), n, event.text.text);
    event.text.text[n] = '\0';
    SDL_PushEvent(&event);
}

bool InputInjector::Key(std::string_view name, bool down) {
    // The copy supplies the terminating null that a string_view need not have. An unknown name
    // returns before anything is queued.
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window_.Id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
    return true;
}

}  // namespace qd
