#pragma once

// Everything a component needs to take pointer events.
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IRaycastFilter.h"
#include "platform/ui/PointerEventData.h"
