#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

namespace qd {

// A picture, or a part of a texture in its pixels. May be a name only until drawing exists.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace qd
