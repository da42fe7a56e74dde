/*
 * Builds the four camera objects of a battle in the scene and returns plain pointers to them, with
 * the chase script picked out. The fixed camera's look-at component is handed that script, so the
 * chase rig has to be made before the two are joined.
 */
#include "content/CameraSetsBuilder.h"

#include "flight/CameraScript.h"
#include "flight/PlayerCameraLookAt.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace qd {

CameraSets BuildCameraSets(Scene& scene, const MapObjects& world) {
    CameraSets out;
    GameObject& set0 = scene.CreateObject("Camera Set 0");
    // A map without placements leaves camera 0 at the pose it was created with.
    if (!world.cameraPlacements.empty()) {
        const Transform* placement = world.cameraPlacements.front();
        set0.GetTransform().SetPositionAndRotation(placement->GetPosition(), placement->GetRotation());
    }
    set0.AddComponent<Camera>().fieldOfView = 50.0f;
    auto& lookAt = set0.AddComponent<PlayerCameraLookAt>();
    GameObject& set1 = scene.CreateObject("Camera Set 1");
    GameObject& holder = scene.CreateObject("Chase Holder", &set1.GetTransform());
    GameObject& chase = scene.CreateObject("Chase Camera", &holder.GetTransform());
    // The holder's +x runs along the drone's heading, so behind is -x.
    chase.GetTransform().SetLocalPosition({-2.4f, 0.9f, 0.0f});
    // The 90 degree yaw turns the view onto the holder's +x, from behind the drone along its
    // heading.
    chase.GetTransform().SetLocalEulerAngles({12.0f, 90.0f, 0.0f});
    chase.AddComponent<Camera>().fieldOfView = 70.0f;
    auto& chaseScript = chase.AddComponent<CameraScript>();
    chaseScript.CameraHolder = holder;
    lookAt.cs = chaseScript;
    // Sets 2 and 3 are bare objects without a Camera, there so that all four slots hold a valid
    // pointer.
    GameObject& set2 = scene.CreateObject("Camera Set 2");
    GameObject& set3 = scene.CreateObject("Camera Set 3");
    out.sets = {&set0, &set1, &set2, &set3};
    out.chase = &chaseScript;
    return out;
}

}  // namespace qd
