/*
 * Gathers the live markers' raised positions in the order of Dots, which is the order the line
 * runs through them.
 */
#include "world/MarkerLine.h"

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

namespace qd {

void MarkerLine::Update() {
    pos.clear();
    for (const Ref<GameObject>& dot : Dots) {
        if (const GameObject* d = dot.Get()) pos.push_back(d->GetTransform().GetPosition() + Vector3{0.0f, 1.0f, 0.0f});
    }
    // An empty list is passed on too, so the points of vanished markers are not kept.
    if (auto* line = GetGameObject().GetComponent<LineRenderer>()) line->SetPositions(pos);
}

}  // namespace qd
