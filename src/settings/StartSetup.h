#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Slider;
class Text;
class Toggle;

// The first-run wizard: a few pages that ask a new player what matters most (stable or acro,
// hold height, thrust, rotation, throttle stick), starting from the Default preset. Every answer
// is stored at once, and so is the page reached: a wizard left unfinished (the game closed on
// it) opens again on that page, with the answers given so far, at the next start. While it is
// open the drone waits on its pad.
class StartSetup : public Component {
public:
    std::vector<Ref<GameObject>> Screens;
    Ref<Toggle> ToggleStableAcro;
    Ref<Text> TextStableAcro_on, TextStableAcro_off;
    Ref<Toggle> ToggleKeepHeight;
    Ref<Text> TextKeepHeight_on, TextKeepHeight_off;
    Ref<Slider> SliderThrust;
    Ref<Text> TextThrustValue;
    Ref<Slider> SliderRotation;
    Ref<Text> TextRotationValue;

    // Opening the wizard, every time its object becomes active.
    void OnEnable() override;
    void OnDisable() override;
    // At the start of a scene: opens an unfinished wizard again where it was left.
    void ResumeIfUnfinished();

    void StableAcro();
    void KeepHeight();
    void SetThrust();
    void SetRotation();
    void SetJoysticks(int index);
    void Next(int i);

private:
    void StorePage(int page);

    bool resuming_ = false;
};

}  // namespace qd
