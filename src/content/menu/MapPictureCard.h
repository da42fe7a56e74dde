#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class Image;

// A map's card on the menu: shows the map's picture as soon as there is one, and while it is
// being drawn (one card a frame) a loading ring in its place. Without a renderer and without a
// kept picture the card keeps its plain face.
class MapPictureCard : public Component {
public:
    std::string mapName;
    Ref<Image> picture;
    Ref<GameObject> ring;

    void Update() override;

    // Done: showing the picture, or the plain face for good.
    bool Settled() const { return done_; }

private:
    bool done_ = false;
};

}  // namespace qd
