/*
 * Runs the menu over the flight and the freeze that goes with it. Update turns each new press of
 * Escape into one step: close the topmost open screen, else resume, else open. Opening stops time
 * and silences the sound through Pause unless a battle is on; resuming, leaving and disabling all
 * go through Pause(false), which restores the values saved at the freeze. While frozen, Update
 * asks each frame whether the freeze must end.
 */
#include "scene/PauseMenu.h"

#include "pilot/PadHold.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/net/RoomService.h"
#include "platform/ui/RectTransform.h"

namespace qd {

void PauseMenu::Start() {
    if (GameObject* entry = mapMenuEntry.Get()) entry->SetActive(GetApp().HasScene(mapMenuScene));
    Restack();
}

// The shown entries land at firstEntryTop - k * entryPitch, with k from 0: by default -84, -150,
// -216. Three of them make the card 110 + 3 * 66 = 308 high. Call it after changing which entries
// are active, as Start and Open do.
void PauseMenu::Restack() {
    float y = firstEntryTop;
    int shown = 0;
    for (const Ref<GameObject>& ref : entries) {
        GameObject* entry = ref.Get();
        // The entry's own flag is asked, not its parents', so the count is right even while a
        // parent is hidden.
        if (!entry || !entry->IsActiveSelf()) continue;
        if (auto* rect = entry->GetComponent<RectTransform>()) {
            rect->anchoredPosition.y = y;
            rect->Relayout();
        }
        y -= entryPitch;
        ++shown;
    }
    if (GameObject* box = entriesCard.Get())
        if (auto* rect = box->GetComponent<RectTransform>()) {
            rect->sizeDelta.y = cardMargin + entryPitch * static_cast<float>(shown);
            rect->Relayout();
        }
}

bool PauseMenu::IsOpen() const {
    const GameObject* card = menu.Get();
    return card && card->IsActiveSelf();
}

bool PauseMenu::BattleRunsOn() const {
    // Looked up again on each call until found; with none there, no battle is assumed.
    if (!hold_) hold_ = PadHold::Of(*this);
    const PadHold* hold = hold_.Get();
    return hold && hold->InBattleRoom();
}

void PauseMenu::Update() {
    // A press, not a held key: one Escape is one step.
    const bool held = GetApp().GetInput().GetKey("escape");
    const bool pressed = held && !escapeHeld_;
    escapeHeld_ = held;
    if (pressed) {
        bool closed = false;
        for (auto it = closesFirst.rbegin(); it != closesFirst.rend() && !closed; ++it) {
            const GameObject* screen = it->screen.Get();
            if (screen && screen->IsActiveInHierarchy() && it->close) {
                it->close();
                closed = true;
            }
        }
        if (!closed) {
            if (IsOpen()) {
                Resume();
            } else {
                Open();
            }
        }
    }
    // A battle that begins under the menu must not wait for it; a menu closed by other means
    // lets time run again.
    if (pausing_ && (!IsOpen() || BattleRunsOn())) Pause(false);
}

void PauseMenu::CloseDialogs() {
    for (auto it = closesFirst.rbegin(); it != closesFirst.rend(); ++it) {
        const GameObject* screen = it->screen.Get();
        if (screen && screen->IsActiveInHierarchy() && it->close) it->close();
    }
}

void PauseMenu::OnDisable() { Pause(false); }

void PauseMenu::Open() {
    if (GameObject* card = menu.Get()) card->SetActive(true);
    if (GameObject* entry = settingsEntry.Get()) entry->SetActive(!BattleRunsOn());
    Restack();
    if (!BattleRunsOn()) Pause(true);
}

void PauseMenu::Resume() {
    if (GameObject* card = menu.Get()) card->SetActive(false);
    Pause(false);
}

void PauseMenu::Settings() {
    // Over the menu: closing the window comes back to it.
    if (openSettings) openSettings();
}

void PauseMenu::MapMenu() {
    if (!GetApp().HasScene(mapMenuScene)) return;
    Pause(false);
    // Out of the battle first, so that the others see the player go at once.
    if (BattleRunsOn()) GetApp().GetRooms().LeaveRoom();
    GetApp().LoadScene(mapMenuScene);
}

void PauseMenu::Quit() {
    Pause(false);
    GetApp().RequestQuit();
}

void PauseMenu::Pause(bool pause) {
    // Repeated calls must do nothing: a second Pause(true) would save the zeros set by the first,
    // and Pause(false) with no pause on would overwrite the current time scale and volume with
    // stale ones.
    if (pause == pausing_) return;
    pausing_ = pause;
    Time& time = GetApp().GetTime();
    AudioSystem& audio = GetApp().GetAudio();
    if (pause) {
        timeScaleBefore_ = time.TimeScale();
        volumeBefore_ = audio.GetMasterVolume();
        time.SetTimeScale(0.0f);
        audio.SetMasterVolume(0.0f);
    } else {
        time.SetTimeScale(timeScaleBefore_);
        audio.SetMasterVolume(volumeBefore_);
    }
}

}  // namespace qd
