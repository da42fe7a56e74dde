#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Text;
class Toggle;

// The settings window's choice of drone: off the racing drone, on the acro drone. It shows the
// stored choice whenever the window opens; the player's change is stored and the new drone is
// put on its pad at once.
class AcroDroneToggle : public Component {
public:
    Ref<Toggle> toggle;
    Ref<Text> racingCaption;
    Ref<Text> acroCaption;

    void OnEnable() override;

    // The player's choice.
    void Choose(bool acro);

private:
    void Refresh();
};

}  // namespace qd
