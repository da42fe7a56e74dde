#include "support/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace qd {

VirtualGamepad::VirtualGamepad(int axes, int buttons) : axes_(axes), buttons_(buttons) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    PlugIn();
}

VirtualGamepad::~VirtualGamepad() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool VirtualGamepad::PlugIn() {
    if (IsPluggedIn()) return true;
    deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes_, buttons_, 0);
    if (deviceIndex_ < 0) return false;
    // Values can only be set through an open handle; the game opens its own.
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) {
        SDL_JoystickDetachVirtual(deviceIndex_);
        deviceIndex_ = -1;
        return false;
    }
    return true;
}

void VirtualGamepad::Unplug() {
    if (!IsPluggedIn()) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(joystick_));
    SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
    joystick_ = nullptr;
    // The index it was attached under may have moved since other devices came and went.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    deviceIndex_ = -1;
}

void VirtualGamepad::SetAxis(int axis, float value) {
    if (!joystick_) return;
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis,
                               static_cast<Sint16>(std::lround(clamped * 32767.0f)));
}

}  // namespace qd
