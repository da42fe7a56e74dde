#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class PilotLink;
class Image;

// The bar of the battle display that shows the health of the player's own drone: its image's
// fill is the health's share.
class HealthUI : public Component {
public:
    void Start() override;
    void Update() override;

private:
    Ref<Image> img;
    Ref<PilotLink> pilot_;
};

}  // namespace qd
