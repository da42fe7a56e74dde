/*
 * Interface for components that react when a pointer is pressed.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace qd {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

}  // namespace qd
