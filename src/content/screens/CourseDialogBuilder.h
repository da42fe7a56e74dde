#pragma once

#include <vector>

namespace qd {

class GameObject;
class UiBuilder;

// The racing-course dialog: a column per course of the map, its button (named after it, which
// opens that course through the scene controller) over the ten best laps this profile has flown
// on it, with the day and the drone. Closed by its own button; hidden at first.
GameObject& BuildCourseDialog(UiBuilder& ui, GameObject& canvas, const std::vector<GameObject*>& courses);

}  // namespace qd
