#pragma once

#include "platform/math/Vector2.h"

namespace qd {

class GameObject;
class KeyBindingsText;
class UiBuilder;

// The keys of the current stick layout in `parent`, between the anchors: the keys right-aligned
// in the left part, what they fly beside them, one command a line, in the canvas's language.
KeyBindingsText& BuildKeyList(UiBuilder& ui, GameObject& parent, GameObject& canvas, Vector2 anchorMin,
                              Vector2 anchorMax, int fontSize);

}  // namespace qd
