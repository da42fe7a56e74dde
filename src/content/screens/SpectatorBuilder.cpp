/*
 * Assembles the hidden screen shown while watching another drone: a clock, a card with the
 * followed pilot's name, and two buttons that step through the drones. FollowUI sits on the screen
 * object; it is given the name label to write to, and both buttons call its ChangeFollower.
 */
#include "content/screens/SpectatorBuilder.h"
#include "platform/ui/Text.h"

#include "battle/FollowUI.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace qd {

SpectatorRefs BuildSpectator(UiBuilder& ui, GameObject& canvas) {
    SpectatorRefs out;
    GameObject& screen = ui.Screen("FollowScreen", canvas, false);
    auto& follow = screen.AddComponent<FollowUI>();
    out.screen = &screen;
    out.follow = &follow;

    GameObject& clock = ui.Anchored("Spectator Clock", screen, {0.5f, 1}, {0, -20}, {540, 60});
    ui.Label(clock, " ", 32).fontStyle = FontStyle::Bold;
    out.clock = &clock;

    // The clock covers 20 to 80 below the top edge and this card 170 to 290, so the two never
    // overlap.
    GameObject& card = ui.Anchored("FollowScreen Card", screen, {0.5f, 1}, {0, -170}, {640, 120});
    ui.Panel(card, kPanel).raycastTarget = false;
    Text& title =
        ui.Translated(ui.Element("FollowScreen Title", card, {0, 0.62f}, {1, 1}, {0, -4}, {-30, 0}), Str::ShotDown, 36);
    title.fontStyle = FontStyle::Bold;
    title.color = kWarning;
    ui.Translated(ui.Element("FollowScreen Help", card, {0, 0.33f}, {1, 0.62f}, {0, 0}, {-30, 0}), Str::Watching, 20);
    Text& name = ui.Label(ui.Element("Followed Nickname", card, {0, 0}, {1, 0.33f}, {0, 4}, {-30, 0}), "", 26);
    name.fontStyle = FontStyle::Bold;
    follow.followedNickname = name;

    // Both buttons copy this Ref, since a captured reference to the local name would not be
    // checkable once the screen is gone.
    const Ref<FollowUI> view(follow);
    // Centres at -120 and 120 with a width of 220 leave a gap of 20 between the two buttons.
    GameObject& previous = ui.Anchored("Previous Drone", screen, {0.5f, 0}, {-120, 60}, {220, 64});
    ui.ButtonWith(previous, [view] {
        if (view) view->ChangeFollower(-1);
    });
    ui.Caption(previous, Str::Previous, 26);
    GameObject& next = ui.Anchored("Next Drone", screen, {0.5f, 0}, {120, 60}, {220, 64});
    ui.ButtonWith(next, [view] {
        if (view) view->ChangeFollower(1);
    });
    ui.Caption(next, Str::Next, 26);
    return out;
}

}  // namespace qd
