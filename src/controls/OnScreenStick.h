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
//
// The stick is the only source of its two axes: the pointer that holds it and the keys bound to
// it (KeyBindings) both move its knob, and the axes read the knob. So a mouse can hold one stick
// while keys fly the other, and the registry's keep-first rule never sees a second writer.
//
// The knob rests in the middle of its parent, the ring, and travels until it touches the ring's
// rim from inside, whatever the size of the screen.
class OnScreenStick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class JoystickLocation { Left = 0, Right = 1 };
    using Captions = std::vector<std::shared_ptr<const Sprite>>;  // one picture per language column

    JoystickLocation joystickLocation = JoystickLocation::Left;
    Ref<Image> JText;
    int LangIndex = 0;  // 0 English, 1 Russian, 2 Indonesian, 3 Portuguese
    Captions modeSprite1, modeSprite2, modeSprite3, modeSprite4;
    // Knob travel on a screen sampleScreenResolution wide, for a knob without a ring around it.
    float MovementRange = 100.0f;
    float sampleScreenResolution = 720.0f;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void Awake() override;
    // Follows the ring when the screen changes size, and the keys.
    void Update() override;
    void OnDestroy() override;
    void ChangeMode(int m);
    // Lets go of this stick's two axis names.
    void ReleaseAxes();
    // Knob at rest, both axes zero.
    void ResetKnob();
    // Both axes at once, each -1..1 (clamped), the knob placed to match.
    void SetDeflection(Vector2 deflection);
    Vector2 Deflection() const { return deflection_; }
    // Between a pointer's first drag and its release.
    bool PointerHeld() const { return pointerHeld_; }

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
    // Rest and travel from the ring's rect; the knob keeps its deflection when they change.
    void FitToRing();
    void FollowKeys();

    int mode = 0;
    float movementRange = 100.0f;
    Vector3 m_StartPos;
    std::array<const Captions*, 4> modeSprites{};
    std::shared_ptr<VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<VirtualAxis> m_VerticalVirtualAxis;
    bool throttleCentered = false;
    Vector2 deflection_;
    bool pointerHeld_ = false;
    // Up, down, left and right, as bound when the mode was last set.
    std::array<std::string, 4> keys_;
    int verticalKey_ = 0;  // the vertical keys' direction in the frame before
    float verticalHeldFor_ = 0.0f;
    // The screen size the ring was last measured at.
    int fittedWidth_ = -1;
    int fittedHeight_ = -1;
};

}  // namespace qd
