#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class PilotLink;

// Shows `panel` only while the player's drone flies on the acro model, so that its instruments
// come and go with the drone the player picks, whenever that happens.
class AcroPanelSwitch : public Component {
public:
    Ref<GameObject> panel;

    void Start() override;
    void Update() override;

private:
    Ref<PilotLink> pilot;
};

}  // namespace qd
