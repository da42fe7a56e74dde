/*
 * Keeps a toggle and two captions in step with the stored drone choice. Opening the window and
 * choosing a drone both go through Refresh, which reads the store and not the toggle.
 */
#include "flight/AcroDroneToggle.h"

#include "flight/DroneChoice.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace qd {

void AcroDroneToggle::OnEnable() { Refresh(); }

void AcroDroneToggle::Choose(bool acro) {
    Preferences& prefs = GetApp().GetPreferences();
    // Compared before the store is overwritten; choosing the present drone again must not trigger
    // a change of drone.
    const bool changed = (DroneChoice::Stored(prefs) == DroneChoice::Acro) != acro;
    DroneChoice::Store(prefs, acro ? DroneChoice::Acro : DroneChoice::Racing);
    Refresh();
    if (!changed) return;
    if (PilotLink* link = PilotLink::Of(*this)) link->ChangeDrone();
}

void AcroDroneToggle::Refresh() {
    const bool acro = DroneChoice::Stored(GetApp().GetPreferences()) == DroneChoice::Acro;
    // Set without notifying, so that a refresh does not count as a choice by the player.
    if (Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(acro);
    // The chosen drone's name stands out, as the window's other choices do.
    if (Text* racing = racingCaption.Get()) racing->fontStyle = acro ? FontStyle::Normal : FontStyle::Bold;
    if (Text* acroText = acroCaption.Get()) acroText->fontStyle = acro ? FontStyle::Bold : FontStyle::Normal;
}

}  // namespace qd
