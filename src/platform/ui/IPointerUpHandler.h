/*
 * Interface for components told when their pointer is released.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace qd {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

}  // namespace qd
