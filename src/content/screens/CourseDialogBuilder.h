#pragma once

#include <vector>

namespace qd {

class GameObject;
class UiBuilder;

// The racing-course dialog: one button per course of the map, named after it, which opens that
// course through the scene controller. Hidden at first.
GameObject& BuildCourseDialog(UiBuilder& ui, GameObject& canvas, const std::vector<GameObject*>& courses);

}  // namespace qd
