#pragma once

#include <cstdint>
#include <map>

#include "platform/math/Vector2.h"

union SDL_Event;

namespace qd {

class Scene;

// Turns the window's mouse and touches into pointer events for the scene's event system: the
// mouse is pointer 0 while its left button is held, each finger on a touch screen a pointer of
// its own (1, 2, ... the lowest free), so both sticks can be held at once. Positions arrive in
// window units from the top left and leave in pixels from the bottom left.
class PointerRouter {
public:
    static constexpr int kMousePointer = 0;

    // The window's size in its own units and in pixels, for the conversion.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // With halves, the right half of the window points where the left half does: a scene drawn
    // side by side shows its user interface in both.
    void SetHalves(bool halves) { halves_ = halves; }
    // Window units (top-left origin, y down) to screen pixels (bottom-left origin, y up).
    Vector2 ToScreen(float windowX, float windowY) const;
    // The other way round, for tools that place the mouse over an element.
    Vector2 ToWindow(Vector2 screen) const;

    // Sends the event on to `scene`'s event system when it is a pointer event.
    void HandleEvent(const SDL_Event& event, Scene* scene);
    // Lets go of every pointer held (focus moved away, the scene changed).
    void ReleaseAll(Scene* scene);

    bool MouseDown() const { return mouseDown_; }
    int FingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    int FingerPointer(std::int64_t finger);
    void Down(Scene* scene, int pointer, Vector2 position);
    void Move(Scene* scene, int pointer, Vector2 position);
    void Up(Scene* scene, int pointer, Vector2 position);

    bool halves_ = false;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    bool mouseDown_ = false;
    Vector2 mousePosition_;
    struct Finger {
        int pointer = 0;
        Vector2 position;
    };
    std::map<std::int64_t, Finger> fingers_;
};

}  // namespace qd
