#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerHandlers.h"

namespace qd {

class Image;
class VirtualAxis;
struct Sprite;

// One on-screen stick, on its knob. Its two axes are named virtual axes that the command input
// reads; which commands they carry depends on the control mode (1 to 4).
class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class JoystickLocation { Left = 0, Right = 1 };
    using Captions = std::vector<std::shared_ptr<const Sprite>>;  // one picture per language column

    JoystickLocation joystickLocation = JoystickLocation::Left;
    Ref<Image> JText;
    int LangIndex = 0;  // 0 English, 1 Russian, 2 Indonesian, 3 Portuguese
    Captions modeSprite1, modeSprite2, modeSprite3, modeSprite4;
    float MovementRange = 100.0f;            // knob travel on a screen sampleScreenResolution wide
    float sampleScreenResolution = 720.0f;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void Awake() override;
    void OnDestroy() override;
    void ChangeMode(int m);
    // Lets go of this stick's two axis names.
    void ReleaseAxes();
    // Knob at rest, both axes zero.
    void ResetKnob();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    int Mode() const { return mode; }
    float TravelPixels() const { return movementRange; }
    Vector3 RestPosition() const { return m_StartPos; }
    bool ThrottleCentered() const { return throttleCentered; }
    // Which control-mode layout puts the throttle on this stick.
    bool IsThrottleStick(int m) const;
    struct AxisNames {
        const char* horizontal;
        const char* vertical;
    };
    // The virtual axes a stick carries in a control mode (1 to 4).
    static AxisNames AxesOf(int mode, JoystickLocation location);

private:
    void UpdateVirtualAxes(Vector3 position);

    int mode = 0;
    float movementRange = 100.0f;
    Vector3 m_StartPos;
    std::array<const Captions*, 4> modeSprites{};
    std::shared_ptr<VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<VirtualAxis> m_VerticalVirtualAxis;
    bool throttleCentered = false;
};

}  // namespace qd
