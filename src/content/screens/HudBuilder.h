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
    Text* crashNotice = nullptr;     // what happens after a crash, or out of range
    GameObject* raceTime = nullptr;  // shown while a course is open, with what follows on it
    Text* gateCounter = nullptr;     // "Gate 3/8"
    Text* split = nullptr;           // against the best lap at the gate just passed
    Text* lapList = nullptr;         // the laps flown so far
};

// The flight instruments on the flying screen, every figure with its caption and unit: height
// and speed, the speed, climb and tilt instruments, the ping, the out-of-range warning; while a
// course is open the lap time, the gate to fly through next, the split and the laps flown, and
// an arrow at the screen's edge towards the lit gate when it is out of the picture.
HudRefs BuildHud(UiBuilder& ui, GameObject& screen, GameObject& canvas);

}  // namespace qd
