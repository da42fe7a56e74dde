#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class PadHold;

// Escape's menu over the flight: resume, settings, the map menu, quit. While it is open the
// game stands still under it (the sticks and the screens still answer), except in a battle,
// which runs on for the other players: there it only overlays. Escape first closes whatever
// screen is open over the flight, then opens the menu, then resumes.
//
// It sits on "Canvas", which is always shown, so that it hears Escape whatever is open.
class PauseMenu : public Component {
public:
    // A screen that Escape closes before it opens the menu.
    struct Closable {
        Ref<GameObject> screen;
        std::function<void()> close;
    };

    Ref<GameObject> menu;
    // Hidden when the game has no scene of that name to go back to.
    Ref<GameObject> mapMenuEntry;
    std::string mapMenuScene = "Menu";
    std::function<void()> openSettings;
    // Hidden in a battle: the settings window puts the drone back on its pad.
    Ref<GameObject> settingsEntry;
    // The card and its buttons from the top: the shown ones stack without gaps and the card
    // fits them, whichever are hidden.
    Ref<GameObject> entriesCard;
    std::vector<Ref<GameObject>> entries;
    float firstEntryTop = -84.0f;
    float entryPitch = 66.0f;
    float cardMargin = 110.0f;
    // In the order they stack: the last shown one is closed first.
    std::vector<Closable> closesFirst;

    void Start() override;
    void Update() override;
    // Closes every screen of `closesFirst` that is open: one dialog opens over the flight at a
    // time, never one over another.
    void CloseDialogs();
    // Time runs again, whichever way the menu's scene ends.
    void OnDisable() override;

    void Open();
    void Resume();
    void Settings();
    void MapMenu();
    void Quit();

    bool IsOpen() const;
    // Whether the game under the menu stands still.
    bool IsPausing() const { return pausing_; }

private:
    void Pause(bool pause);
    void Restack();
    bool BattleRunsOn() const;

    bool escapeHeld_ = false;
    bool pausing_ = false;
    float timeScaleBefore_ = 1.0f;
    float volumeBefore_ = 1.0f;
    // Found at the first use and kept.
    mutable Ref<PadHold> hold_;
};

}  // namespace qd
