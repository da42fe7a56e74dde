#pragma once

namespace qd {

class GameObject;
class Text;
class UiBuilder;

// The buttons down the right edge of the flying screen. Camera, control and cancel act on the
// scene controller; the others open screens built later, so their actions are wired then.
struct ButtonColumnRefs {
    GameObject* control = nullptr;
    Text* controlText = nullptr;
    GameObject* settings = nullptr;
    GameObject* tracks = nullptr;      // hidden until the scene controller finds courses
    GameObject* cancelRace = nullptr;  // hidden until a course is open
    GameObject* joinBattle = nullptr;  // in the same slot; shown only on maps that offer battles
    GameObject* help = nullptr;
    GameObject* calibrate = nullptr;  // hidden until a gamepad is chosen
    GameObject* regions = nullptr;    // the region statistics screen
    GameObject* menu = nullptr;       // back to the map menu
};

ButtonColumnRefs BuildButtonColumn(UiBuilder& ui, GameObject& screen, GameObject& canvas);

}  // namespace qd
