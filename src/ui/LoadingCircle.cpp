/*
 * Sweeps a fill value between 0 and 1 at one unit per second of frame time and copies it to the
 * image, if Start found one.
 */
#include "ui/LoadingCircle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace qd {

void LoadingCircle::Start() {
    image = GetGameObject().GetComponent<Image>();
    if (Image* ring = image.Get()) {
        ring->filled = true;
        ring->fillMethod = FillMethod::Radial360;
        ring->fillClockwise = true;
        ring->fillAmount = 0.0f;
    }
}

void LoadingCircle::Update() {
    Image* ring = image.Get();
    // The ends are tested before the step, so t can pass 1 by up to a frame's time; setting the
    // direction, not flipping it, keeps it heading back.
    if (t >= 1.0f) {
        direction = -1;
        if (ring) ring->fillClockwise = false;
    }
    if (t <= 0.0f) {
        direction = 1;
        if (ring) ring->fillClockwise = true;
    }
    t += GetTime().DeltaTime() * static_cast<float>(direction);
    if (ring) ring->fillAmount = t;
}

}  // namespace qd
