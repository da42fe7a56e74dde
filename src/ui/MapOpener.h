#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

// The map menu's loader: opens a map with the loading panel shown, and reports the very first
// map a profile ever opens from the menu.
class MapOpener : public Component {
public:
    // The menu's own scene name.
    static constexpr std::string_view kMenuScene = "Menu";

    Ref<GameObject> Panel;  // shown while the map loads

    // The menu buttons' handler; `locName` is the map's scene name. A name no scene answers to
    // is logged and changes nothing, so it cannot take the first-map report.
    void OpenLocation(std::string_view locName);
};

}  // namespace qd
