#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderLook.h"

namespace qd {

class Image;
class Text;

// The settings window's quality level: a button for each of low, medium and high. It shows the
// stored level whenever the window opens; the player's choice is stored at once, and the
// window's renderer follows the store from its next frame.
class QualityChoice : public Component {
public:
    std::array<Ref<Image>, 3> buttons;
    std::array<Ref<Text>, 3> captions;

    void OnEnable() override;

    void Choose(RenderQuality quality);

private:
    void Refresh();
};

}  // namespace qd
