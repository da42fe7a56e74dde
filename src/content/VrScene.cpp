#include "content/VrScene.h"

#include "content/FlyingScene.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "vr/PointerGaze.h"
#include "vr/StereoRig.h"

namespace qd {

void BuildVrScene(Scene& scene, const MapData& map, const StringTables& strings) {
    BuildFlyingScene(scene, map, strings);
    // After the camera sets and the drone, so that the rig follows them once they have moved.
    GameObject& rigObject = scene.CreateObject("VR Rig");
    GameObject& head = scene.CreateObject("VR Head", &rigObject.GetTransform());
    auto& gaze = head.AddComponent<PointerGaze>();
    gaze.mode = PointerGaze::Mode::Look;
    auto& rig = rigObject.AddComponent<StereoRig>();
    rig.gaze = gaze;
    for (int side = 0; side < 2; ++side) {
        GameObject& eye = scene.CreateObject(side == 0 ? "Left Eye" : "Right Eye", &head.GetTransform());
        auto& camera = eye.AddComponent<Camera>();
        (side == 0 ? rig.leftEye : rig.rightEye) = camera;
    }
    // The screens and the sticks once in each eye's half.
    scene.SetSideBySide(true);
    // The sound follows the left eye.
    rig.leftEye->GetGameObject().SetTag("MainCamera");
}

}  // namespace qd
