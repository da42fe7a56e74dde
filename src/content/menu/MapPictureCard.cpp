/*
 * Polls each frame for the card's picture, drawing it when none is kept, then fills the card once
 * and stops.
 */
#include "content/menu/MapPictureCard.h"

#include "content/menu/MapPictures.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

void MapPictureCard::Update() {
    if (done_) return;
    App& app = GetApp();
    MapPictures& pictures = app.Keep<MapPictures>(kMapPicturesName);
    std::shared_ptr<const Sprite> sprite = pictures.Find(mapName);
    if (!sprite && pictures.CanDraw()) {
        // Leaves the card unsettled, so it asks again next frame.
        if (pictures.DrewInFrame(app.GetTime().FrameCount())) return;
        sprite = pictures.Draw(app, mapName);
    }
    // Set even when drawing failed, so a failing map is not redrawn every frame.
    done_ = true;
    if (Image* image = picture.Get(); image && sprite) {
        image->sprite = std::move(sprite);
        image->color = {1, 1, 1, 1};
    }
    if (GameObject* r = ring.Get()) r->SetActive(false);
}

}  // namespace qd
