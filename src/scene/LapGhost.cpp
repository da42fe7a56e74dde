/*
 * Draws the ghost of a lap as a translucent copy of the player's drone. Each LateUpdate asks the
 * active course for the ghost's pose: without a pose or a drone, the copy is hidden and the label
 * emptied. Otherwise the copy is built if needed, shown and moved to the pose. It is kept between
 * frames and rebuilt only when the player's drone is another object.
 */
#include "scene/LapGhost.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

// The blades' blur comes and goes with the motors; a ghost has none.
constexpr std::string_view kBlurMesh = "propeller_disc";

}  // namespace

void LapGhost::Show(bool shown) {
    if (GameObject* m = model_.Get(); m && m->IsActiveSelf() != shown) m->SetActive(shown);
}

void LapGhost::ShowPilot(const std::string& pilot) {
    Text* label = pilotLabel.Get();
    if (!label) return;
    std::string text;
    // An empty name leaves the label blank. Otherwise the first "{0}", three characters long,
    // gives way to the name: "Ghost: {0}" with "Ana" becomes "Ghost: Ana". A format without it is
    // shown unchanged.
    if (!pilot.empty()) {
        text = pilotFormat;
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, pilot);
    }
    if (label->GetText() != text) label->SetText(text);
}

// Copies only meshes, never a physics body or script, so the ghost cannot push the racer or fly by
// itself. The previous copy is destroyed first.
GameObject* LapGhost::MakeModel(GameObject& drone) {
    if (GameObject* old = model_.Get()) GetScene().Destroy(*old);
    GameObject& model = GetScene().CreateObject("Lap Ghost Model", &GetTransform());
    auto copy = [this](const MeshRenderer& from, GameObject& into) {
        auto& look = into.AddComponent<MeshRenderer>();
        look.mesh = from.mesh;
        look.renderMesh = from.renderMesh;
        // One tinted material replaces those of the source, whatever their number.
        look.materials = {Material{colour, "ghost", Material::Shading::Translucent}};
    };
    // The frame on the drone's root, the propellers on its children.
    if (const auto* frame = drone.GetComponent<MeshRenderer>()) copy(*frame, model);
    // Only direct children are visited; a mesh nested deeper is not copied.
    for (const Transform* child : drone.GetTransform().Children()) {
        const GameObject& part = child->GetGameObject();
        const auto* look = part.GetComponent<MeshRenderer>();
        if (!look || look->mesh == kBlurMesh) continue;
        GameObject& piece = GetScene().CreateObject(part.GetName(), &model.GetTransform());
        piece.GetTransform().SetLocalPosition(child->GetLocalPosition());
        piece.GetTransform().SetLocalRotation(child->GetLocalRotation());
        piece.GetTransform().SetLocalScale(child->GetLocalScale());
        copy(*look, piece);
    }
    // The pieces keep their local offsets, so the root's scale is needed to give them the drone's
    // size and spacing.
    model.GetTransform().SetLocalScale(drone.GetTransform().GetLocalScale());
    model_ = model;
    copiedFrom_ = drone;
    return &model;
}

void LapGhost::LateUpdate() {
    if (!courses_) courses_ = GetScene().FindComponent<CourseChoice>();
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    const CourseChoice* courses = courses_.Get();
    const RaceCourse* course = courses ? courses->ActiveCourse() : nullptr;
    const auto pose = course ? course->GhostPose() : std::nullopt;
    const PilotLink* pilot = pilot_.Get();
    GameObject* drone = pilot ? pilot->PilotDrone() : nullptr;
    if (!pose || !drone) {
        Show(false);
        ShowPilot({});
        return;
    }
    // A pose exists only when there is a course, so `course` is not null here.
    ShowPilot(course->GhostPilot());
    GameObject* model = model_.Get();
    // A newly made drone is a different object, even from the same template, and so brings a fresh
    // copy.
    if (!model || copiedFrom_.Get() != drone) model = MakeModel(*drone);
    Show(true);
    model->GetTransform().SetPosition(pose->position);
    model->GetTransform().SetRotation(pose->rotation);
}

}  // namespace qd
