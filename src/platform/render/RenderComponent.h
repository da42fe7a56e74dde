#pragma once

#include "platform/core/Component.h"
#include "platform/render/RenderList.h"

namespace qd {

// The base of every component a renderer reads: it is on its scene's render list exactly while
// it is enabled on an active object. The hooks are final so that no subclass can keep itself
// off the list or on it.
class RenderComponent : public Component {
public:
    void OnEnable() final;
    void OnDisable() final;
    // Destruction has disabled it already; leaving again is harmless and keeps the list right
    // on any way out.
    void OnDestroy() final;

protected:
    explicit RenderComponent(RenderList::Kind kind) : renderListKind_(kind) {}

private:
    friend class RenderList;
    RenderList::Kind renderListKind_;
    int renderListSlot_ = -1;
};

}  // namespace qd
