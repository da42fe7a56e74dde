#pragma once

#include <functional>

namespace qd {

class GameObject;
class GuidePages;
class UiBuilder;

struct GuideRefs {
    GuidePages* starter = nullptr;  // on the canvas, holding the guide pages
    GameObject* page = nullptr;
    // Shows the first guide page; hides it.
    std::function<void()> open;
    std::function<void()> close;
};

// The guide page of the help button ("Guide 0"): how to fly, and the keys of the current stick
// layout with the command each one flies. Hidden at first, closed by its own button.
GuideRefs BuildGuide(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
