#pragma once

#include <functional>

namespace qd {

class GameObject;
class Starter;
class UiBuilder;

struct GuideRefs {
    Starter* starter = nullptr;  // on the canvas, holding the guide pages
    // Shows the first guide page.
    std::function<void()> open;
};

// The guide pages of the help button ("Guide 0" …), hidden at first, each closed by its own
// button.
GuideRefs BuildGuide(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
