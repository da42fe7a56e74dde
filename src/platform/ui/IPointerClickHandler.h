/*
 * Interface for components that react to a press and release together.
 */
#pragma once

#include "platform/ui/PointerEventData.h"

namespace qd {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace qd
