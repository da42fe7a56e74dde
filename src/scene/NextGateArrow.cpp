#include "scene/NextGateArrow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/render/Camera.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "platform/ui/RectTransform.h"

namespace qd {

namespace {
constexpr float kCentreHeight = 0.58f;
}  // namespace

bool NextGateArrow::OffScreenDirection(const Camera& camera, Vector2 screen, Vector3 target, Vector2& direction) {
    const Transform& eye = camera.GetTransform();
    const Vector3 local = Quaternion::Inverse(eye.GetRotation()) * (target - eye.GetPosition());
    const float width = screen.x * camera.rect.width;
    const float height = screen.y * camera.rect.height;
    if (width <= 0.0f || height <= 0.0f) return false;
    const float tanV = std::tan(0.5f * camera.fieldOfView * Numeric::Deg2Rad);
    const float tanH = tanV * width / height;
    // A little inside the frame still counts as out: a gate cut by the edge is not yet found.
    constexpr float kInside = 0.92f;
    if (local.z > camera.nearClipPlane && std::fabs(local.x) <= local.z * tanH * kInside &&
        std::fabs(local.y) <= local.z * tanV * kInside)
        return false;
    // Behind the lens the picture has no direction to it: which way to turn is what counts.
    if (local.z <= camera.nearClipPlane) {
        direction = {local.x >= 0.0f ? 1.0f : -1.0f, 0.0f};
        return true;
    }
    // Ahead, across the picture as the lens spreads it.
    const Vector2 d{local.x / tanH, local.y / tanV};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    direction = length > 1e-6f ? Vector2{d.x / length, d.y / length} : Vector2{1.0f, 0.0f};
    return true;
}

void NextGateArrow::Show(bool shown) {
    if (GameObject* a = arrow.Get(); a && a->IsActiveSelf() != shown) a->SetActive(shown);
}

Vector2 NextGateArrow::ClearOfKeepOff(Vector2 at, Vector2 half, float screenWidth) {
    keepOffRects_.clear();
    for (const Ref<GameObject>& other : keepOff) {
        const GameObject* o = other.Get();
        const auto* rt = o && o->IsActiveInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
        if (rt) keepOffRects_.push_back(rt->GetScreenRect());
    }
    // Twice: leaving one element may lead onto its neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Rect& r : keepOffRects_) {
            if (at.x + half.x <= r.x || at.x - half.x >= r.x + r.width || at.y + half.y <= r.y ||
                at.y - half.y >= r.y + r.height)
                continue;
            // Towards the middle of the screen, past the side that faces it.
            at.x = r.x + 0.5f * r.width > 0.5f * screenWidth ? r.x - half.x : r.x + r.width + half.x;
        }
    }
    return at;
}

void NextGateArrow::LateUpdate() {
    if (!courses_) courses_ = GetScene().FindComponent<CourseChoice>();
    const CourseChoice* courses = courses_.Get();
    const RaceCourse* course = courses ? courses->ActiveCourse() : nullptr;
    const RaceGate* gate = course ? course->NextRaceGate() : nullptr;
    const Camera* camera = Camera::Main(GetScene());
    const Device& device = GetApp().GetDevice();
    const Vector2 screen{static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
    // Side by side, the screen laid out is one half of the window, across which an eye's rect runs.
    const Vector2 window{GetScene().SideBySide() ? screen.x * 2.0f : screen.x, screen.y};
    Vector2 d;
    if (!gate || !camera || !OffScreenDirection(*camera, window, gate->GetTransform().GetPosition(), d)) {
        Show(false);
        return;
    }
    Show(true);
    GameObject* a = arrow.Get();
    if (!a) return;
    const RectTransform* own = GetGameObject().GetComponent<RectTransform>();
    const float inset = margin * (own ? own->CanvasScale() : 1.0f);
    // Round a point a little above the middle, clear of the sticks' captions at mid height.
    const Vector2 centre{screen.x * 0.5f, screen.y * kCentreHeight};
    const float hx = std::max(1.0f, centre.x - inset);
    const float hy = std::max(1.0f, std::min(centre.y, screen.y - centre.y) - inset);
    const float t = std::min(std::fabs(d.x) > 1e-4f ? hx / std::fabs(d.x) : 1e9f,
                             std::fabs(d.y) > 1e-4f ? hy / std::fabs(d.y) : 1e9f);
    const RectTransform* picture = a->GetComponent<RectTransform>();
    const Vector2 size = picture ? picture->GetSize() : Vector2{};
    const Vector2 at =
        ClearOfKeepOff({centre.x + d.x * t, centre.y + d.y * t}, {0.5f * size.x, 0.5f * size.y}, screen.x);
    a->GetTransform().SetPosition({at.x, at.y, 0.0f});
    a->GetTransform().SetRotation(Quaternion::Euler(0.0f, 0.0f, std::atan2(d.y, d.x) * Numeric::Rad2Deg));
}

}  // namespace qd
