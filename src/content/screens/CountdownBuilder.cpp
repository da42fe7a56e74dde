/*
 * Builds the hidden countdown screen with one large label on a dark band, left empty for the
 * caller to fill through the returned pointers.
 */
#include "content/screens/CountdownBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

CountdownRefs BuildCountdown(UiBuilder& ui, GameObject& canvas) {
    CountdownRefs out;
    GameObject& screen = ui.Screen("ReadySetFightScreen", canvas, false);
    GameObject& band = ui.Element("ReadySetFight Band", screen, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 170});
    ui.Panel(band, kPanel).raycastTarget = false;
    Text& info = ui.Label(ui.Element("ReadySetFight_Info", band, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 96);
    info.fontStyle = FontStyle::Bold;
    out.screen = &screen;
    out.info = &info;
    // Active in itself, so showing or hiding the parent screen is enough to show or hide what is
    // put in here.
    out.kinds = &ui.Screen("BattleTypeScreens", screen, true);
    return out;
}

}  // namespace qd
