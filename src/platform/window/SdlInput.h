#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/input/InputDevice.h"
#include "platform/input/TransparentHash.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;
struct _SDL_Sensor;

namespace qd {

// Keys and the gamepad behind a window. Keys are held from their press to their release (a tap
// shorter than a frame still reads held for that frame) and named by SDL's key names in lower
// case. "Joystick 1".."Joystick 28" are the raw axes of the first gamepad or joystick
// connected, -1..1; one plugged in or pulled out while the game runs is picked up or dropped
// at the next frame. The pointer axes follow the mouse whether a button is held or not (0, 0 in
// the middle until it first moves). Switched on, the gyroscope axes come from the machine's own
// gyroscope where SDL knows one, otherwise from the gamepad's (pads with motion sensors).
class SdlInput : public InputDevice {
public:
    static constexpr int kAxes = 28;

    SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput() override;

    float GetAxis(std::string_view name) const override;
    bool GetKey(std::string_view key) const override;
    void Poll() override;
    void SetGyroscope(bool on) override;
    std::vector<std::string> KeysPressedThisFrame() const override { return pressed_; }
    bool HasGamepad() const override { return HasJoystick(); }
    bool HasTouchScreen() const override;

    // Fed every event of the window's queue.
    void HandleEvent(const SDL_Event& event);

    bool HasJoystick() const { return joystick_ != nullptr; }
    // The connected device's name, empty without one.
    std::string JoystickName() const;
    // 1-based as in the axis names; 0 outside 1..28 or without a device.
    float Axis(int number) const;

private:
    void OpenFirstJoystick();
    void CloseJoystick();
    void ReadGyroscope();
    void OpenGyroscopes();
    void CloseGyroscopes();

    _SDL_Joystick* joystick_ = nullptr;
    // The same device as a game controller, for its motion sensors; null when SDL has no
    // mapping for it.
    _SDL_GameController* controller_ = nullptr;
    _SDL_Sensor* gyroscope_ = nullptr;
    std::array<float, 3> gyro_{};
    bool gyroOn_ = false;
    std::int32_t joystickId_ = -1;
    std::array<float, kAxes> axes_{};
    float pointerX_ = 0.0f;
    float pointerY_ = 0.0f;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> held_;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> tapped_;
    std::unordered_set<std::string, TransparentHash, std::equal_to<>> frame_;
    // Presses as they arrive, and those of the frame being run.
    std::vector<std::string> arriving_;
    std::vector<std::string> pressed_;
};

}  // namespace qd
