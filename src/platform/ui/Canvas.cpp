#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qd {

void Canvas::Awake() {
    const Device& device = GetApp().GetDevice();
    laidOutWidth_ = device.ScreenWidth();
    laidOutHeight_ = device.ScreenHeight();
}

// Checked twice a frame because the platform may resize the window before Update and other
// components read positions in Update.
void Canvas::Update() { RelayoutIfScreenChanged(); }
void Canvas::LateUpdate() { RelayoutIfScreenChanged(); }

float Canvas::ScaleFactor() const {
    const Device& device = GetApp().GetDevice();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float w = static_cast<float>(device.ScreenWidth()) / referenceResolution.x;
    const float h = static_cast<float>(device.ScreenHeight()) / referenceResolution.y;
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    // Blending in log space keeps the factor symmetric: a screen twice as wide and half as
    // tall as the reference scales by 1 at m = 0.5.
    const float m = matchWidthOrHeight;
    return std::exp(std::log(w) * (1.0f - m) + std::log(h) * m);
}

Rect Canvas::GetScreenRect() const {
    const Device& device = GetApp().GetDevice();
    return {0.0f, 0.0f, static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

void Canvas::RelayoutAll() {
    const Device& device = GetApp().GetDevice();
    laidOutWidth_ = device.ScreenWidth();
    laidOutHeight_ = device.ScreenHeight();
    RectTransform::RelayoutTree(GetGameObject());
}

bool Canvas::RelayoutIfScreenChanged() {
    const Device& device = GetApp().GetDevice();
    if (device.ScreenWidth() == laidOutWidth_ && device.ScreenHeight() == laidOutHeight_) return false;
    RelayoutAll();
    return true;
}

}  // namespace qd
