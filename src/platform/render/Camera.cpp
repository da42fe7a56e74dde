/*
 * Picks a scene's main camera in one pass over its render list.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qd {

Camera* Camera::Main(Scene& scene) {
    Camera* first = nullptr;
    for (Camera* camera : scene.GetRenderList().Items<Camera>()) {
        if (!RenderList::Shows(*camera)) continue;
        if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
        // Only a fallback: the loop goes on, since a tagged camera may still follow.
        if (!first) first = camera;
    }
    return first;
}

}  // namespace qd
