#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class PilotLink;
class Image;
class Text;

// Pitch and roll of the player's drone as numbers and as pictures that turn with it.
class TiltManager : public Component {
public:
    Ref<Text> frontTilt;
    Ref<Text> sideTilt;
    Ref<Image> frontTilt_visual;
    Ref<Image> sideTilt_visual;

    void Start() override;
    void LateUpdate() override;

private:
    Ref<PilotLink> pilot;
};

}  // namespace qd
