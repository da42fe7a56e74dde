#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The pilot's camera settings, laid out in `page` from its top: the field of view with its
// value, and the wide lens.
void BuildCameraPage(UiBuilder& ui, GameObject& page);

}  // namespace qd
