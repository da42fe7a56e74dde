#pragma once

namespace qd {

class GameObject;
class UiBuilder;

// The pilot's camera settings, laid out in the page-sized `page`: the field of view with its
// value, and the wide lens.
void BuildCameraPage(UiBuilder& ui, GameObject& page);

// A button in `window` that shows and hides `page` over what lies under it.
void AddCameraPageButton(UiBuilder& ui, GameObject& window, GameObject& page);

}  // namespace qd
