#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The settings of what the window draws, filling `page` from its top: the quality level, a
// caption and a button for each level.
void BuildViewPage(UiBuilder& ui, GameObject& page);

}  // namespace qd
