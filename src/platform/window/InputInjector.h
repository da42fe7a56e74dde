#pragma once

#include <cstdint>
#include <string_view>

namespace qd {

class Window;

// Puts mouse, touch and key events into a window's event queue as if the window system had
// sent them, for tests and recordings that drive the real input path. Positions are in
// window units from the top left, as the window system reports them. Scripted flights in a
// window press their keys through it.
class InputInjector {
public:
    explicit InputInjector(const Window& window) : window_(window) {}

    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    // Finger positions are in window units here too; `finger` is any identifier.
    void FingerDown(std::int64_t finger, float x, float y);
    void FingerMove(std::int64_t finger, float x, float y);
    void FingerUp(std::int64_t finger, float x, float y);
    // By SDL key name ("b", "escape", "space"); false for a name SDL does not know.
    bool Key(std::string_view name, bool down);
    // Characters typed (UTF-8), as the window system reports them apart from the keys.
    void Text(std::string_view typed);

private:
    void Mouse(std::uint32_t type, float x, float y);
    void Finger(std::uint32_t type, std::int64_t finger, float x, float y);

    const Window& window_;
};

}  // namespace qd
