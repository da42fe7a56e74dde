#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace qd {

class RectTransform;

// Elements laid out one way on a landscape screen and another on a portrait one, where the same
// rows would not fit both: the settings window's columns, the keys' hint beside the sticks. It
// sits on the canvas, so it follows the screen whatever is shown.
class OrientationLayout : public Component {
public:
    struct Layout {
        Vector2 anchorMin, anchorMax, position, size;
        Vector2 pivot{0.5f, 0.5f};
    };
    struct Entry {
        Ref<RectTransform> element;
        Layout landscape, portrait;
    };

    std::vector<Entry> entries;

    // The canvas's own, made on first use.
    static OrientationLayout& Of(GameObject& canvas);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Lays `element` out as `landscape` or `portrait` says, now and whenever the screen turns.
    void Add(RectTransform& element, const Layout& landscape, const Layout& portrait);
    bool Portrait() const;

private:
    void Apply(bool force);

    int applied_ = -1;  // 0 landscape, 1 portrait
};

}  // namespace qd
