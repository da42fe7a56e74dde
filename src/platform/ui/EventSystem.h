#pragma once

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEventData.h"

namespace qd {

class Canvas;
class GameObject;

// Routes pointers (mouse, touches) to user-interface elements; one per scene, on any object.
//
// A press goes to the top-most shown element under the pointer that has an enabled Graphic
// catching pointers and whose every IRaycastFilter accepts the point: the one drawn last, later
// in a depth-first walk of its canvas, canvases in sorting order and then in creation order.
// From that element the press walks up to the first object with an IPointerDownHandler; the
// objects found the same way for IPointerUpHandler, IDragHandler and IPointerClickHandler are
// remembered for that pointer. Its drags and its release go to them even when the pointer has
// left them or they have moved; the click only when the pointer is released over the same
// click handler. Pointers are independent of each other. Events for an object destroyed or
// hidden since the press are dropped.
class EventSystem : public Component {
public:
    void PointerDown(int pointerId, Vector2 screenPos);
    // A drag while that pointer is down; ignored otherwise.
    void PointerMove(int pointerId, Vector2 screenPos);
    void PointerUp(int pointerId, Vector2 screenPos);
    // Down and up at one place.
    void Click(Vector2 screenPos, int pointerId = 0);

    // The top-most hit element (before any handler lookup), or null.
    GameObject* Raycast(Vector2 screenPos) const;
    // Shown, enabled canvases of this scene, the first drawn first.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    // The objects holding a pointer that is down, null when there is none (or it is gone).
    GameObject* PressTarget(int pointerId) const;
    GameObject* DragTarget(int pointerId) const;

    // A disabled event system forgets the pointers it holds, without telling anyone.
    void OnDisable() override;

private:
    struct Pointer {
        Ref<GameObject> down;
        Ref<GameObject> up;
        Ref<GameObject> drag;
        Ref<GameObject> click;
        Ref<GameObject> press;  // `down`, or `click` when nothing takes the press itself
        Vector2 pressPosition;
        Vector2 lastPosition;
    };

    PointerEventData MakeData(int pointerId, const Pointer& pointer, Vector2 position) const;

    std::map<int, Pointer> pointers_;
};

}  // namespace qd
