#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Image;
class Text;

// The settings window's pages behind their row of tabs, on the window itself. One page shows
// at a time and its tab is marked; the others are switched off, so their rows cost nothing.
class SettingsPages : public Component {
public:
    struct Page {
        Ref<GameObject> page;
        Ref<Image> tab;
        Ref<Text> caption;
    };

    std::vector<Page> pages;
    // Called each time the window opens, so that it shows what is stored by then.
    std::function<void()> onOpen;

    void OnEnable() override;

    void Show(std::size_t index);
    std::size_t Shown() const { return shown_; }

private:
    std::size_t shown_ = 0;
};

}  // namespace qd
