#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class GameObject;
class ReplayCamera;
class ReplayPlayer;
class RuntimeStrings;
class Slider;
class Text;

// The bar a replay is watched with: play and pause (space), the speed, seeking along the bar, the
// camera (C) and the drone it watches (V), the clock, the race's laps and gates and the battle's
// result as they had come by then. What would fly or leave the flight stays hidden meanwhile.
class ReplayControls : public Component {
public:
    // Set when the scene is built.
    Ref<ReplayPlayer> player;
    Ref<ReplayCamera> camera;
    Ref<RuntimeStrings> strings;
    Ref<Slider> seek;
    Ref<Text> clock, speed, pauseCaption, cameraCaption, droneCaption, races, result;
    Ref<GameObject> freeCameraKeys;
    std::vector<Ref<GameObject>> hidden;
    std::string lapWord = "Lap", gateWord = "Gate";

    void Update() override;

    void TogglePause();
    void NextSpeed();
    void NextCamera();
    void NextDrone();
    void SeekTo(float fraction);

    // "m:ss".
    static std::string Clock(double seconds);

private:
    std::string Word(int entry) const;
    void ShowRaces();

    bool spaceHeld_ = false, cHeld_ = false, vHeld_ = false;
    std::size_t eventsShown_ = static_cast<std::size_t>(-1);
};

}  // namespace qd
