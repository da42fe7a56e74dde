#include "content/screens/PauseMenuBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "scene/PauseMenu.h"

namespace qd {

PauseMenuRefs BuildPauseMenu(UiBuilder& ui, GameObject& canvas) {
    auto& pause = canvas.AddComponent<PauseMenu>();
    const bool hasMapMenu = canvas.GetScene().GetApp().HasScene(pause.mapMenuScene);

    // The flight shows dimmed around the card; the sticks beside it can still be held.
    GameObject& menu = ui.Screen("Pause Menu", canvas, true);
    ui.Panel(menu, {0.0f, 0.0f, 0.0f, 0.45f}).raycastTarget = false;
    // The menu sizes the card to the entries it shows.
    GameObject& card = ui.Anchored("Pause Card", menu, {0.5f, 0.5f}, {0, 0}, {420, pause.cardMargin});
    // Opaque: in a battle the spectator's card and the battle display lie under it.
    ui.Panel(card, {kPanel.r, kPanel.g, kPanel.b, 1.0f});
    ui.Translated(ui.Element("Pause Title", card, {0, 1}, {1, 1}, {0, -18}, {-40, 50}, {0.5f, 1}), Str::Paused, 34);

    const Ref<PauseMenu> menuRef(pause);
    auto entry = [&](const char* name, Str caption, void (PauseMenu::*action)()) -> GameObject& {
        GameObject& b = ui.Element(name, card, {0.5f, 1}, {0.5f, 1}, {0, pause.firstEntryTop}, {340, 56}, {0.5f, 1});
        pause.entries.emplace_back(b);
        ui.ButtonWith(b, [menuRef, action] {
            if (menuRef) ((*menuRef).*action)();
        });
        ui.Caption(b, caption, 24);
        return b;
    };
    entry("Resume Button", Str::Resume, &PauseMenu::Resume);
    GameObject& settings = entry("Pause Settings Button", Str::Settings, &PauseMenu::Settings);
    GameObject& mapMenu = entry("Map Menu Button", Str::MapMenu, &PauseMenu::MapMenu);
    if (!hasMapMenu) mapMenu.SetActive(false);
    entry("Quit Button", Str::Quit, &PauseMenu::Quit);
    menu.SetActive(false);

    pause.menu = menu;
    pause.entriesCard = card;
    pause.mapMenuEntry = mapMenu;
    pause.settingsEntry = settings;
    return {&menu, &pause};
}

}  // namespace qd
