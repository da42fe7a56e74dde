/*
 * Puts a few questions to the player, writes each answer to the preferences as it is given and
 * then has the settings window read them again. OnEnable fills the controls from the store and
 * calls the answer methods itself, so that captions and read-outs match the controls. Next records
 * the page it opens, and SetJoysticks records -1, which ResumeIfUnfinished takes to mean finished.
 * resuming_ tells OnEnable whether to keep the stored answers or to begin from the defaults.
 */
#include "settings/StartSetup.h"

#include <cstdio>

#include "pilot/PadHold.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/PrefKeys.h"
#include "settings/SettingsController.h"

namespace qd {

namespace {

void Captions(bool on, const Ref<Text>& onCaption, const Ref<Text>& offCaption) {
    if (Text* t = onCaption.Get()) t->fontStyle = on ? FontStyle::Bold : FontStyle::Normal;
    if (Text* t = offCaption.Get()) t->fontStyle = on ? FontStyle::Normal : FontStyle::Bold;
}

// The settings window shows the store as it was when it last looked; every answer changes it
// behind the window's back.
void RefreshSettingsWindow(Component& from) {
    // Without a Canvas or its controller the answer stays stored; just the redraw is left out.
    if (GameObject* canvas = from.GetScene().Find("Canvas"))
        if (auto* settings = canvas->GetComponent<SettingsController>()) settings->UpdateEverySetting();
}

std::string OneDecimal(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

}  // namespace

void StartSetup::OnEnable() {
    // The defaults have to be stored before the controls below are read from the store, or the
    // controls would open on the old values.
    if (!resuming_) {
        if (GameObject* canvas = GetScene().Find("Canvas"))
            if (auto* settings = canvas->GetComponent<SettingsController>()) settings->DefaultValues();
        StorePage(0);
    }
    // OnDisable gives up the hold under the same words, so the two strings must stay alike.
    if (PadHold* hold = PadHold::Of(*this)) hold->HoldOnPad("setup wizard");
    const Preferences& prefs = GetApp().GetPreferences();
    // The toggle is set without notifying, and StableAcro is then called directly to store the
    // value and mark the caption. A stored number other than 1 shows as off.
    if (Toggle* t = ToggleStableAcro.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(PrefKeys::ToggleStableAcro) == 1);
    StableAcro();
    if (Toggle* t = ToggleKeepHeight.Get())
        t->SetIsOnWithoutNotify(prefs.GetInt(PrefKeys::ToggleThrottleTiltStable) == 1);
    KeepHeight();
    if (Slider* s = SliderThrust.Get()) s->SetValueWithoutNotify(prefs.GetFloat(PrefKeys::SliderThrottle));
    if (Slider* s = SliderRotation.Get()) {
        // One slider stands for three stored values, so it opens on their mean: 2, 3 and 4 give 3.
        // SetRotation below then stores the slider's value under all three keys.
        s->SetValueWithoutNotify((prefs.GetFloat(PrefKeys::SliderPitch) + prefs.GetFloat(PrefKeys::SliderRoll) +
                                  prefs.GetFloat(PrefKeys::SliderYaw)) /
                                 3.0f);
    }
    SetThrust();
    SetRotation();
}

void StartSetup::OnDisable() {
    if (PadHold* hold = PadHold::Of(*this)) hold->ReleaseFromPad("setup wizard");
}

void StartSetup::ResumeIfUnfinished() {
    const Preferences& prefs = GetApp().GetPreferences();
    if (!prefs.HasKey(PrefKeys::SetupWizardPage)) return;
    int page = prefs.GetInt(PrefKeys::SetupWizardPage);
    if (page < 0) return;
    // A stored page beyond the list starts again at the first: 7 with five screens becomes 0.
    if (page >= static_cast<int>(Screens.size())) page = 0;
    for (std::size_t i = 0; i < Screens.size(); ++i)
        if (GameObject* p = Screens[i].Get()) p->SetActive(static_cast<int>(i) == page);
    // The answers given before are in the store already: the Default preset would wipe them.
    resuming_ = true;
    // OnEnable reads resuming_ while this call runs, so the flag has to be raised before it and
    // lowered after it; a later opening then starts afresh.
    GetGameObject().SetActive(true);
    resuming_ = false;
}

void StartSetup::StorePage(int page) { GetApp().GetPreferences().SetInt(PrefKeys::SetupWizardPage, page); }

void StartSetup::StableAcro() {
    // A missing toggle counts as off and stores -1.
    const bool on = ToggleStableAcro && ToggleStableAcro->IsOn();
    GetApp().GetPreferences().SetInt(PrefKeys::ToggleStableAcro, on ? 1 : -1);
    Captions(on, TextStableAcro_on, TextStableAcro_off);
    RefreshSettingsWindow(*this);
}

void StartSetup::KeepHeight() {
    const bool on = ToggleKeepHeight && ToggleKeepHeight->IsOn();
    GetApp().GetPreferences().SetInt(PrefKeys::ToggleThrottleTiltStable, on ? 1 : -1);
    Captions(on, TextKeepHeight_on, TextKeepHeight_off);
    RefreshSettingsWindow(*this);
}

void StartSetup::SetThrust() {
    Slider* s = SliderThrust.Get();
    if (!s) return;
    // The slider's own value is stored, in kilograms; only the read-out is converted, so 2.0 shows
    // as "4.4 lb" in imperial units.
    GetApp().GetPreferences().SetFloat(PrefKeys::SliderThrottle, s->GetValue());
    // The thrust ceiling is a mass the motors could lift, read in the player's units.
    const bool imperial = GetApp().GetPreferences().GetInt(PrefKeys::ToggleImperialUnits) == 1;
    if (Text* t = TextThrustValue.Get())
        t->SetText(imperial ? OneDecimal(s->GetValue() * 2.2046226f) + " lb" : OneDecimal(s->GetValue()) + " kg");
    RefreshSettingsWindow(*this);
}

void StartSetup::SetRotation() {
    Slider* s = SliderRotation.Get();
    if (!s) return;
    Preferences& prefs = GetApp().GetPreferences();
    for (std::string_view key : {PrefKeys::SliderPitch, PrefKeys::SliderRoll, PrefKeys::SliderYaw})
        prefs.SetFloat(key, s->GetValue());
    if (Text* t = TextRotationValue.Get()) t->SetText(OneDecimal(s->GetValue()));
    RefreshSettingsWindow(*this);
}

void StartSetup::SetJoysticks(int index) {
    struct Choice {
        int mapping, throttleReturn;
    };
    // Full range resting; centred resting; centred springing back.
    static constexpr Choice kChoices[] = {{-1, -1}, {1, -1}, {1, 1}};
    if (index < 0 || index > 2) return;
    Preferences& prefs = GetApp().GetPreferences();
    prefs.SetInt(PrefKeys::ToggleThrottleMapping, kChoices[index].mapping);
    prefs.SetInt(PrefKeys::ToggleThrottleReturn, kChoices[index].throttleReturn);
    RefreshSettingsWindow(*this);
    // The throttle stick is the wizard's last question.
    StorePage(-1);
}

// Opens the target page and leaves the one before it as it is. With the toggle on, a request for
// page 1 becomes page 2. An index outside Screens opens nothing and keeps the stored page.
void StartSetup::Next(int i) {
    // Hold-height only matters in stable flight: acro pilots skip its page.
    if (i == 1) i = ToggleStableAcro && ToggleStableAcro->IsOn() ? 2 : 1;
    if (i >= 0 && i < static_cast<int>(Screens.size())) {
        if (GameObject* page = Screens[static_cast<std::size_t>(i)].Get()) page->SetActive(true);
        StorePage(i);
    }
}

}  // namespace qd
