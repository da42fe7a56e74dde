#include "content/screens/FrameRateBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "settings/FrameRateReadout.h"

namespace qd {

GameObject& BuildFrameRateReadout(UiBuilder& ui, GameObject& screen) {
    GameObject& readout = ui.Anchored("Frame Rate", screen, {0, 1}, {20, -332}, {96, 24});
    // On a card of its own, as the instruments are: white letters alone vanish against the sky.
    ui.Panel(readout, kPanel).raycastTarget = false;
    Text& number = ui.Label(ui.Element("Frame Rate Number", readout, {0, 0}, {0.47f, 1}, {0, 0}, {0, 0}), "-", 17,
                            TextAnchor::MiddleRight);
    Text& unit = ui.Translated(ui.Element("Frame Rate Unit", readout, {0.53f, 0}, {1, 1}, {0, 0}, {-4, 0}),
                               Str::FramesPerSecond, 17, TextAnchor::MiddleLeft);
    number.raycastTarget = false;
    unit.raycastTarget = false;
    readout.AddComponent<FrameRateReadout>().number = number;
    readout.SetActive(false);
    return readout;
}

}  // namespace qd
