#include "battle/race/RaceLine.h"

#include <algorithm>
#include <cmath>

#include "battle/race/RaceFlow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "scene/CourseChoice.h"

namespace qd {

std::optional<Vector3> RaceLine::NextPoint(const RaceCourse& course, Vector3 position) {
    const RaceGate* gate = course.NextRaceGate();
    if (!gate) return std::nullopt;
    const Transform& t = gate->GetGameObject().GetTransform();
    const Vector3 centre = t.GetPosition();
    const Vector3 forward = t.GetRotation() * Vector3{0.0f, 0.0f, 1.0f};
    const Vector3 from = position - centre;
    const float along = Vector3::Dot(from, forward);
    const Vector3 aside = from - forward * along;
    // Past the gate without having flown through it (pushed aside at the opening): back round
    // its side to the front, clear of the frame.
    if (along > 0.5f) {
        const Vector3 side = aside.Magnitude() > 0.1f ? aside.Normalized() : Vector3{forward.z, 0.0f, -forward.x};
        return centre + side * kRoundTheSide - forward * (along > kLineUp ? 0.0f : kLineUp);
    }
    // Far to the side of the opening while still in front of it: line up first, or the frame
    // takes the drone.
    if (aside.Magnitude() > std::max(1.0f, -along * 0.5f)) return centre - forward * kLineUp;
    return centre + forward * kThrough;
}

std::optional<Vector3> RaceLine::NextPointInRace(Scene& scene, Vector3 position) {
    const RaceFlow* flow = scene.FindComponent<RaceFlow>();
    const RaceRoom* race = flow ? flow->Race() : nullptr;
    if (!race || !race->Racing()) return std::nullopt;
    const CourseChoice* courses = scene.FindComponent<CourseChoice>();
    const RaceCourse* course = courses ? courses->ActiveCourse() : nullptr;
    return course ? NextPoint(*course, position) : std::nullopt;
}

}  // namespace qd
