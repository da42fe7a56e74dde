/*
 * Turns raw pointer presses, moves and releases into handler calls on scene objects. A press
 * raycasts through the canvases, walks up from the hit to find a target for each kind of event,
 * and stores those targets in pointers_ under the pointer's id. Moves and releases then work from
 * that entry instead of searching again, except that a release raycasts once more to decide
 * whether it is also a click. Handlers run arbitrary code that may call back in here, so pointers_
 * is brought up to date before they are called.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IRaycastFilter.h"
#include "platform/ui/RectTransform.h"

namespace qd {

namespace {

bool Usable(const GameObject* o) { return o && !o->IsDestroyed() && o->IsActiveInHierarchy(); }

// Every enabled component on `o` implementing H, in component order.
template <class H>
std::vector<std::pair<Component*, H*>> HandlersOn(const GameObject& o) {
    // Each pair keeps the Component beside its H because the enabled and destroyed checks need the
    // former and the call needs the latter.
    std::vector<std::pair<Component*, H*>> out = o.GetComponentsAs<H>();
    std::erase_if(out, [](const auto& handler) { return !handler.first->IsActiveAndEnabled(); });
    return out;
}

// The hit object itself or its nearest ancestor with an H.
template <class H>
GameObject* FindHandlerObject(GameObject* hit) {
    for (GameObject* o = hit; o;) {
        if (!HandlersOn<H>(*o).empty()) return o;
        Transform* parent = o->GetTransform().GetParent();
        o = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

// Calls every H on the target. The handler list is taken first: a handler may add or destroy
// components while it runs.
template <class H, class Call>
void Send(const Ref<GameObject>& target, Call call) {
    GameObject* o = target.Get();
    if (!Usable(o)) return;
    for (auto [component, handler] : HandlersOn<H>(*o)) {
        // An earlier handler in this loop may have destroyed this component or hidden the whole
        // object, so both are checked again before every call.
        if (component->IsDestroyed() || !Usable(o)) continue;
        call(*handler);
    }
}

bool CatchesPointers(const GameObject& o, Vector2 p) {
    bool graphic = false;
    // One enabled graphic with raycastTarget is enough; further graphics on the object cannot take
    // that away.
    for (const Graphic* g : o.GetComponents<Graphic>()) graphic = graphic || (g->IsEnabled() && g->raycastTarget);
    if (!graphic) return false;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt || !rt->GetScreenRect().Contains(p)) return false;
    // A single rejecting filter rules out this object only; Visit still tries its children.
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        if (const auto* filter = dynamic_cast<const IRaycastFilter*>(c.get());
            filter && !filter->IsRaycastLocationValid(p))
            return false;
    }
    return true;
}

// Later in the walk is drawn later, so the last hit is the top-most.
void Visit(const GameObject& o, const Canvas& canvas, Vector2 p, GameObject*& hit) {
    if (!Usable(&o)) return;
    // A canvas below this one is a layer of its own, visited in its turn.
    if (const Canvas* own = o.GetComponent<Canvas>(); own && own != &canvas) return;
    // Children are visited after their parent and overwrite its hit. With overlapping children A
    // and B under P, hit becomes P, then A, then B, and B stays. Children are tried even where the
    // parent was missed, so they may reach outside its rect.
    if (CatchesPointers(o, p)) hit = const_cast<GameObject*>(&o);
    for (const Transform* child : o.GetTransform().Children()) Visit(child->GetGameObject(), canvas, p, hit);
}

void CollectCanvases(const GameObject& o, std::vector<Canvas*>& out) {
    if (!Usable(&o)) return;
    if (Canvas* c = o.GetComponent<Canvas>(); c && c->IsEnabled()) out.push_back(c);
    // The walk goes on below a disabled canvas, so an enabled canvas nested in it is still
    // collected.
    for (const Transform* child : o.GetTransform().Children()) CollectCanvases(child->GetGameObject(), out);
}

}  // namespace

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const GameObject* root : GetScene().Roots()) CollectCanvases(*root, out);
    // The sort must be stable to keep walk order among equals: orders 1, 0, 0 for A, B, C give B,
    // C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

GameObject* EventSystem::Raycast(Vector2 screenPos) const {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    // A resize since the last frame must not leave pointers hitting the old layout.
    for (Canvas* canvas : canvases) canvas->RelayoutIfScreenChanged();
    GameObject* hit = nullptr;
    // The same hit is carried through all canvases, so one drawn later replaces the hit of an
    // earlier one.
    for (const Canvas* canvas : canvases) Visit(canvas->GetGameObject(), *canvas, screenPos, hit);
    return hit;
}

PointerEventData EventSystem::MakeData(int pointerId, const Pointer& pointer, Vector2 position) const {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = position;
    data.pressPosition = pointer.pressPosition;
    // Must be read before lastPosition moves on: from (10, 10) to (14, 9) the delta is (4, -1).
    data.delta = position - pointer.lastPosition;
    data.pointerPress = pointer.press.Get();
    data.pointerDrag = pointer.drag.Get();
    return data;
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPos) {
    if (!IsActiveAndEnabled()) return;
    // A press without the release before it: end the old one first.
    if (IsPointerDown(pointerId)) PointerUp(pointerId, screenPos);

    // Raycast only after the old press has ended, since its handlers may have changed what lies
    // here.
    GameObject* hit = Raycast(screenPos);
    Pointer pointer;
    pointer.down = FindHandlerObject<IPointerDownHandler>(hit);
    pointer.up = FindHandlerObject<IPointerUpHandler>(hit);
    pointer.drag = FindHandlerObject<IDragHandler>(hit);
    pointer.click = FindHandlerObject<IPointerClickHandler>(hit);
    pointer.press = pointer.down ? pointer.down : pointer.click;
    pointer.pressPosition = screenPos;
    pointer.lastPosition = screenPos;
    // Stored before the handlers run, so that they can query, move or release this pointer.
    pointers_[pointerId] = pointer;

    PointerEventData data = MakeData(pointerId, pointer, screenPos);
    Send<IPointerDownHandler>(pointer.down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int pointerId, Vector2 screenPos) {
    if (!IsActiveAndEnabled()) return;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData data = MakeData(pointerId, it->second, screenPos);
    // Only the drag target is kept past here: a handler may press or release pointers.
    const Ref<GameObject> drag = it->second.drag;
    it->second.lastPosition = screenPos;
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screenPos) {
    if (!IsActiveAndEnabled()) return;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Pointer pointer = it->second;
    // Erased before any handler runs: a nested release of this id finds nothing, and a new press
    // made by a handler keeps its own entry.
    pointers_.erase(it);

    PointerEventData data = MakeData(pointerId, pointer, screenPos);
    Send<IPointerUpHandler>(pointer.up, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Handler objects are compared, not hits, so pressing one child of a button and releasing over
    // another still clicks. The raycast runs after OnPointerUp and sees whatever that changed.
    if (pointer.click && FindHandlerObject<IPointerClickHandler>(Raycast(screenPos)) == pointer.click.Get()) {
        PointerEventData clickData = MakeData(pointerId, pointer, screenPos);
        Send<IPointerClickHandler>(pointer.click, [&](IPointerClickHandler& h) { h.OnPointerClick(clickData); });
    }
}

void EventSystem::Click(Vector2 screenPos, int pointerId) {
    PointerDown(pointerId, screenPos);
    PointerUp(pointerId, screenPos);
}

GameObject* EventSystem::PressTarget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.press.Get();
}

GameObject* EventSystem::DragTarget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.drag.Get();
}

// Later moves and releases for these ids find no entry and do nothing until a new press.
void EventSystem::OnDisable() { pointers_.clear(); }

}  // namespace qd
