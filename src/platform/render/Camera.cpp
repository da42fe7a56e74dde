#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qd {

Camera* Camera::Main(Scene& scene) {
    Camera* first = nullptr;
    for (const GameObject* root : scene.Roots()) {
        if (root->IsDestroyed()) continue;
        for (Camera* camera : root->GetComponentsInChildren<Camera>()) {
            if (!camera->IsEnabled() || camera->GetGameObject().IsDestroyed()) continue;
            if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
            if (!first) first = camera;
        }
    }
    return first;
}

}  // namespace qd
