/*
 * Builds the key card with its title, key list and Escape line, gives the canvas's
 * OrientationLayout two placements for it, and leaves it active with a KeyboardHint on it to
 * control whether it shows.
 */
#include "content/screens/KeyboardHintBuilder.h"

#include "content/screens/KeyListBuilder.h"
#include "content/screens/OrientationLayout.h"
#include "content/screens/UiBuilder.h"
#include "controls/KeyboardHint.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qd {

GameObject& BuildKeyboardHint(UiBuilder& ui, GameObject& screen, GameObject& canvas) {
    GameObject& card = ui.Anchored("Keyboard Hint", screen, {0.5f, 0}, {0, 20}, {600, 170});
    ui.Panel(card, {0.05f, 0.07f, 0.1f, 0.7f}).raycastTarget = false;
    // Between the rings in landscape; in portrait the rings fill the bottom, so above them.
    OrientationLayout::Of(canvas).Add(*card.GetComponent<RectTransform>(),
                                      {{0.5f, 0}, {0.5f, 0}, {0, 20}, {600, 170}, {0.5f, 0}},
                                      {{0.5f, 0}, {0.5f, 0}, {0, 390}, {640, 170}, {0.5f, 0}});
    ui.Translated(ui.Element("Keyboard Hint Title", card, {0, 1}, {1, 1}, {0, -8}, {-24, 32}, {0.5f, 1}),
                  Str::KeyboardHint, 20);
    // On a card 170 high the list reaches from 34 to about 133 units above the bottom edge, which
    // keeps it over the Escape line, whose top is at 32.
    BuildKeyList(ui, card, canvas, {0, 0.2f}, {1, 0.78f}, 19);
    ui.Translated(ui.Element("Keyboard Hint Escape", card, {0, 0}, {1, 0}, {0, 6}, {-24, 26}, {0.5f, 0}),
                  Str::EscapeForMenu, 17);
    card.AddComponent<KeyboardHint>();
    return card;
}

}  // namespace qd
