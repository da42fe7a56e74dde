/*
 * Follows each held mouse button or finger from press to release and passes it to the scene's
 * event system in screen pixels. HandleEvent reads the SDL event, ToScreen converts its position,
 * and Down, Move or Up deliver it. The held state, one flag for the mouse and a map for the
 * fingers, decides which moves and releases go on, so one without a known press is dropped.
 * SetSizes has to follow the window's size, since every conversion uses it.
 */
#include "platform/window/PointerRouter.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "platform/core/Scene.h"
#include "platform/ui/EventSystem.h"

namespace qd {

namespace {

// Looked up again for every event. Without a scene or an event system the event goes nowhere, yet
// the router's own held state still changes.
EventSystem* Events(Scene* scene) { return scene ? scene->FindComponent<EventSystem>() : nullptr; }

}  // namespace

// Sizes below 1 become 1, so neither conversion divides by zero when a size is reported as 0.
void PointerRouter::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// With a window of 800x600 units and 1600x1200 pixels, (100, 50) becomes (200, 1100): both scale
// by 2, then y is counted from the bottom.
Vector2 PointerRouter::ToScreen(float windowX, float windowY) const {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    float x = windowX * sx;
    const float half = static_cast<float>(pixelWidth_ / 2);
    // With halves and 1600 pixels across, x = 1000 lies in the right half and becomes 200.
    if (halves_ && x >= half) x -= half;
    return {x, static_cast<float>(pixelHeight_) - windowY * sy};
}

// Undoes ToScreen, (200, 1100) giving (100, 50) again in that window. With halves on, a point of
// the left half stays in the left half.
Vector2 PointerRouter::ToWindow(Vector2 screen) const {
    const float sx = static_cast<float>(windowWidth_) / static_cast<float>(pixelWidth_);
    const float sy = static_cast<float>(windowHeight_) / static_cast<float>(pixelHeight_);
    return {screen.x * sx, (static_cast<float>(pixelHeight_) - screen.y) * sy};
}

void PointerRouter::HandleEvent(const SDL_Event& event, Scene* scene) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches come as fingers too; the mouse copies SDL makes of them would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mousePosition_ = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            mouseDown_ = true;
            Down(scene, kMousePointer, mousePosition_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            mousePosition_ = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // The position is kept up to date even with the button up, but a move is sent only
            // during a press.
            if (mouseDown_) Move(scene, kMousePointer, mousePosition_);
            break;
        case SDL_MOUSEBUTTONUP:
            // After ReleaseAll the button's real release may still arrive; the cleared flag stops
            // it from sending a second Up.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mousePosition_ = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            mouseDown_ = false;
            Up(scene, kMousePointer, mousePosition_);
            break;
        case SDL_FINGERDOWN: {
            // Finger positions are fractions of the window.
            const Vector2 p = ToScreen(event.tfinger.x * static_cast<float>(windowWidth_),
                                       event.tfinger.y * static_cast<float>(windowHeight_));
            // Chosen before the finger is stored, so its own entry does not count as taken.
            const int pointer = FingerPointer(event.tfinger.fingerId);
            fingers_[event.tfinger.fingerId] = {pointer, p};
            Down(scene, pointer, p);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(event.tfinger.fingerId);
            // Unknown after ReleaseAll: a finger still on the glass is ignored until it touches
            // again.
            if (it == fingers_.end()) break;
            it->second.position = ToScreen(event.tfinger.x * static_cast<float>(windowWidth_),
                                           event.tfinger.y * static_cast<float>(windowHeight_));
            Move(scene, it->second.pointer, it->second.position);
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) break;
            // Copied because the erase invalidates the iterator, and erased first so the finger no
            // longer counts as held while Up runs.
            const Finger finger = it->second;
            fingers_.erase(it);
            Up(scene, finger.pointer,
               ToScreen(event.tfinger.x * static_cast<float>(windowWidth_),
                        event.tfinger.y * static_cast<float>(windowHeight_)));
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll(scene);
            break;
        default:
            break;
    }
}

// Each pointer is released at its last known position, as no event brings a newer one. `scene`
// should be the one that received the presses, or its pointers stay down.
void PointerRouter::ReleaseAll(Scene* scene) {
    if (mouseDown_) {
        mouseDown_ = false;
        Up(scene, kMousePointer, mousePosition_);
    }
    const auto fingers = std::exchange(fingers_, {});
    for (const auto& [id, finger] : fingers) Up(scene, finger.pointer, finger.position);
}

// A finger already held keeps its number. Otherwise the lowest free one from 1 up is taken, 0
// being the mouse: with 1 and 3 held, the next finger gets 2.
int PointerRouter::FingerPointer(std::int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second.pointer;
    std::set<int> taken;
    for (const auto& [id, f] : fingers_) taken.insert(f.pointer);
    int pointer = 1;
    while (taken.count(pointer)) ++pointer;
    return pointer;
}

void PointerRouter::Down(Scene* scene, int pointer, Vector2 position) {
    if (EventSystem* events = Events(scene)) events->PointerDown(pointer, position);
}

void PointerRouter::Move(Scene* scene, int pointer, Vector2 position) {
    if (EventSystem* events = Events(scene)) events->PointerMove(pointer, position);
}

void PointerRouter::Up(Scene* scene, int pointer, Vector2 position) {
    if (EventSystem* events = Events(scene)) events->PointerUp(pointer, position);
}

}  // namespace qd
