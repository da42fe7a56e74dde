#pragma once

namespace qd {

class GameObject;
class Text;
class UiBuilder;

// An online race's screens: the "Race online" button on the flying screen beside the course's
// cancel button, the order display at the top while racing, and the results panel with its
// button to race again. All hidden at first.
struct RaceScreensRefs {
    GameObject* raceOnline = nullptr;
    GameObject* board = nullptr;
    Text* order = nullptr;
    GameObject* results = nullptr;
    Text* resultsText = nullptr;
};

RaceScreensRefs BuildRaceScreens(UiBuilder& ui, GameObject& gaming, GameObject& canvas);

}  // namespace qd
