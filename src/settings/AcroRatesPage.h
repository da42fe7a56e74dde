#pragma once

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "profile/AcroRates.h"

namespace qd {

class GameObject;
class Image;
class Slider;
class Text;
class Texture;

// The acro drone's rates in the settings window: per axis a slider each for the centre
// sensitivity, the maximum rate and the expo, with their values, the presets, and the three
// curves drawn as the input curve is. A slider or preset stores at once and switches the
// pilot's rates on; "the drone's own" switches them off again. The drone takes them at its next
// placement on the pad, as every flight setting.
class AcroRatesPage : public Component {
public:
    struct AxisRow {
        Ref<Slider> centre, max, expo;
        Ref<Text> centreValue, maxValue, expoValue;
    };
    std::array<AxisRow, 3> axes;  // pitch, roll, yaw
    Ref<GameObject> ownNote;      // shown while the drone flies its own response
    Ref<Image> curve;
    std::shared_ptr<const Texture> background;

    void OnEnable() override;
    // The store's rates into the sliders, values and curve.
    void Refresh();
    // A slider moved: all nine values as the sliders show them.
    void SliderMoved();
    void Choose(AcroRates::Preset preset);
    void ChooseDronesOwn();

    // The curves last painted; null before the page was first shown.
    std::shared_ptr<const Texture> Picture() const { return picture_; }
    // The colour of each axis' curve, which its caption is written in too.
    static const std::array<Color, 3>& AxisColours();

private:
    void Show(const AcroRates& rates);
    void Paint(const AcroRates& rates);

    bool showing_ = false;
    std::shared_ptr<const Texture> picture_;
};

}  // namespace qd
