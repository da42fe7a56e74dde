#pragma once

namespace qd {

class GameObject;
class Text;
class UiBuilder;

struct HudRefs {
    Text* height = nullptr;
    Text* speed = nullptr;
    Text* ping = nullptr;
    Text* range = nullptr;           // the out-of-range countdown
    GameObject* raceTime = nullptr;  // shown while a course is open
};

// The flight instruments on the flying screen: height and speed, the speed, climb and tilt
// instruments, the ping, the out-of-range warning and the lap time.
HudRefs BuildHud(UiBuilder& ui, GameObject& screen);

}  // namespace qd
