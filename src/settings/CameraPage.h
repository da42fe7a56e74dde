#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Slider;
class Text;
class Toggle;

// The settings window's rows for the pilot's camera: the field of view and the wide lens. They
// show the stored values whenever the page opens; the player's change is stored at once, and
// the flying drone's camera follows it.
class CameraPage : public Component {
public:
    Ref<Slider> fieldOfView;
    Ref<Text> fieldOfViewValue;
    Ref<Toggle> lens;

    void OnEnable() override;

    void PlayerFieldOfView(float degrees);
    void PlayerLens(bool on);

private:
    void Refresh();
};

}  // namespace qd
