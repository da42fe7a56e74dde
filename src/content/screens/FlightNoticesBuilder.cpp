/*
 * Builds two notices over the flying view and returns them for other code to show.
 */
#include "content/screens/FlightNoticesBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

FlightNoticesRefs BuildFlightNotices(UiBuilder& ui, GameObject& canvas) {
    FlightNoticesRefs out;
    GameObject& zero = ui.Anchored("ZeroTheTrottle", canvas, {0.5f, 0.5f}, {0, 120}, {620, 110});
    ui.Panel(zero, kPanel).raycastTarget = false;
    ui.Translated(ui.Element("ZeroTheTrottle Text", zero, {0, 0}, {1, 1}, {0, 0}, {0, 0}), Str::ZeroThrottle, 30)
        .color = kWarning;
    zero.SetActive(false);
    out.zeroThrottle = &zero;

    // The last argument makes this screen start hidden, which is why it needs no SetActive(false)
    // as the throttle card does.
    GameObject& noSignal = ui.Screen("NoSignal", canvas, false);
    ui.Panel(noSignal, {0.08f, 0.08f, 0.08f, 1.0f}).raycastTarget = false;
    ui.Translated(ui.Element("NoSignal Text", noSignal, {0, 0}, {1, 1}, {0, 0}, {0, 0}), Str::NoSignal, 64);
    out.noSignal = &noSignal;
    return out;
}

}  // namespace qd
