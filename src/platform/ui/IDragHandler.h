/*
 * Interface for components that follow a pointer held down on them.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace qd {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

}  // namespace qd
