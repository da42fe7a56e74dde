#pragma once

namespace qd {

// A gamepad that exists only in software, seen by the game exactly like one plugged in: for
// tests and for tools that replay recorded sticks. Plugged in on construction, pulled out on
// destruction or Unplug.
class VirtualGamepad {
public:
    explicit VirtualGamepad(int axes, int buttons = 0);
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;
    ~VirtualGamepad();

    bool IsPluggedIn() const { return deviceIndex_ >= 0; }
    // Plugs in again after Unplug (with the same axes); true when plugged in.
    bool PlugIn();
    void Unplug();
    // `axis` counts from 0, `value` -1..1; seen by the game from the next frame.
    void SetAxis(int axis, float value);

private:
    int axes_;
    int buttons_;
    int deviceIndex_ = -1;
    void* joystick_ = nullptr;
};

}  // namespace qd
