#pragma once

#include "platform/math/Vector2.h"

namespace qd {

class GameObject;

// One pointer event as a handler sees it. Each event gets a fresh copy, so a handler may change
// it (to pass an adjusted position on, say) without affecting later events.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                    // screen pixels, now
    Vector2 pressPosition;               // where this pointer went down
    Vector2 delta;                       // since this pointer's previous event
    GameObject* pointerPress = nullptr;  // the object that took the press
    GameObject* pointerDrag = nullptr;   // the object that gets this pointer's drags
};

}  // namespace qd
