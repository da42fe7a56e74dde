#include "vr/PointerGaze.h"

#include <cmath>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace qd {

void PointerGaze::Start() {
    events_ = GetScene().FindComponent<EventSystem>();
    // Looking round, the head follows the device's gyroscope too, from where it is now.
    if (mode == Mode::Look) GetApp().GetInput().SetGyroscope(true);
}

void PointerGaze::OnDestroy() {
    if (mode == Mode::Look) GetApp().GetInput().SetGyroscope(false);
}

void PointerGaze::Face() {
    if (mode != Mode::Look) return;
    const Transform* parent = GetTransform().GetParent();
    const Quaternion carrier = parent ? parent->GetRotation() : Quaternion::Identity();
    // The parent's heading and pitch with the look added, its roll (the drone's bank) as it is:
    // a turn about the parent's own up would bank the horizon whenever the parent is pitched.
    const Vector3 e = carrier.EulerAngles();
    const float pitch = Numeric::Clamp(Numeric::DeltaAngle(0.0f, e.x) + pointedPitch_, -89.0f, 89.0f);
    const Quaternion looking = Quaternion::Euler(pitch, e.y + pointedYaw_, e.z);
    GetTransform().SetLocalRotation(turned_ * (Quaternion::Inverse(carrier) * looking));
}

void PointerGaze::Update() {
    const InputDevice& input = GetApp().GetInput();
    const float x = Numeric::Clamp(input.GetAxis(InputDevice::kPointerX), -1.0f, 1.0f);
    const float y = Numeric::Clamp(input.GetAxis(InputDevice::kPointerY), -1.0f, 1.0f);
    if (mode == Mode::Look) {
        // A positive x pitch looks down, a positive y turns right.
        if (const EventSystem* events = events_.Get(); !events || !events->IsPointerDown(0)) {
            pointedPitch_ = -y * maxPitch;
            pointedYaw_ = x * maxYaw;
        }
        // The gyroscope's rates are right-handed (y up, z towards the player), the scene's turns
        // left-handed (z ahead): a turn to the left about its y is a negative yaw here.
        const float gx = input.GetAxis(InputDevice::kGyroX);
        const float gy = input.GetAxis(InputDevice::kGyroY);
        const float gz = input.GetAxis(InputDevice::kGyroZ);
        if (gx != 0.0f || gy != 0.0f || gz != 0.0f) {
            const float step = GetTime().DeltaTime() * 360.0f;  // degrees for each turn per second
            turned_ = (turned_ * Quaternion::Euler(-gx * step, -gy * step, gz * step)).Normalized();
        }
        Face();
        return;
    }
    const Camera* camera = view.Get();
    if (!camera) return;
    // The pointer's place on the camera's picture, in the picture's own -1..1.
    const Device& device = GetApp().GetDevice();
    const float screenW = static_cast<float>(device.ScreenWidth());
    const float screenH = static_cast<float>(device.ScreenHeight());
    const float w = camera->rect.width * screenW;
    const float h = camera->rect.height * screenH;
    if (w <= 0.0f || h <= 0.0f) return;
    const float px = ((x + 1.0f) * 0.5f * screenW - camera->rect.x * screenW) / w * 2.0f - 1.0f;
    const float py = ((y + 1.0f) * 0.5f * screenH - camera->rect.y * screenH) / h * 2.0f - 1.0f;
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * Numeric::Deg2Rad);
    const Vector3 through{px * tanHalf * (w / h), py * tanHalf, 1.0f};
    // From the camera's frame into this object's parent's, which is the camera's or below it.
    const Quaternion toParent =
        Quaternion::Inverse(GetTransform().GetParent() ? GetTransform().GetParent()->GetRotation()
                                                       : Quaternion::Identity()) *
        camera->GetTransform().GetRotation();
    GetTransform().SetLocalRotation(Quaternion::LookRotation(toParent * through, toParent * Vector3::Up()));
}

}  // namespace qd
