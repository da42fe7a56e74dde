/*
 * Builds the battle overlay as one hidden screen: a strip with two mirrored rows of team icons at
 * the top and a health bar near the bottom. TeamCountUI receives its icons and its side here,
 * HealthUI sits on the same object as the bar's fill, and the returned references let the caller
 * connect the rest.
 */
#include "content/screens/BattleDisplayBuilder.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/HealthUI.h"
#include "battle/TeamCountUI.h"
#include "content/DiscPicture.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace qd {

namespace {

constexpr Color kOwnTeam{0.2f, 0.45f, 1.0f, 1.0f};
constexpr Color kOtherTeam{1.0f, 0.25f, 0.2f, 1.0f};
constexpr Color kHealth{0.3f, 0.9f, 0.4f, 1.0f};

// Held by the application, so both rows and later builds share one disc sprite instead of drawing
// it again.
struct IconPicture {
    std::shared_ptr<const Sprite> disc = WholePicture("team icon", MakeDiscPicture(64));
};

TeamCountUI& Row(UiBuilder& ui, GameObject& card, const std::string& name, Str caption, Color colour, bool mine,
                 int icons) {
    // The player's row on the left of the middle, the other team's on the right, each reading
    // outwards from the middle.
    const float side = mine ? -1.0f : 1.0f;
    GameObject& row = ui.Element(name, card, {0.5f, 0}, {0.5f, 1}, {side * 140.0f, 0}, {270, 0});
    Text& label = ui.Translated(ui.Element(name + " Caption", row, {0, 0.55f}, {1, 1}, {0, 0}, {-10, 0}), caption, 18);
    label.color = colour;
    auto& count = row.AddComponent<TeamCountUI>();
    count.mineOrEnemy = mine ? TeamCountUI::MineEnemy::mine : TeamCountUI::MineEnemy::enemy;
    const auto& disc = row.GetScene().GetApp().Keep<IconPicture>("team icon picture").disc;
    for (int i = 0; i < icons; ++i) {
        // The first icon lies nearest the middle: in the player's row, centred 140 left of it,
        // icon 0 is at +110 and so 30 left of the middle, icon 1 at +66 and so 74 left. Six icons
        // fit the row's width of 270; a seventh would stick out.
        const float x = side * (-110.0f + static_cast<float>(i) * 44.0f);
        GameObject& icon =
            ui.Element(name + " Icon " + std::to_string(i), row, {0.5f, 0.3f}, {0.5f, 0.3f}, {x, 0}, {34, 34});
        Image& image = ui.Panel(icon, colour);
        image.sprite = disc;
        image.raycastTarget = false;
        icon.SetActive(false);
        count.img.emplace_back(icon);
    }
    return count;
}

}  // namespace

BattleDisplayRefs BuildBattleDisplay(UiBuilder& ui, GameObject& canvas, int places) {
    BattleDisplayRefs out;
    GameObject& screen = ui.Screen("BattleUI", canvas, false);
    out.screen = &screen;
    // Half the room, rounded up, and at least one: 5 places give 3 icons, 0 places give 1.
    const int icons = std::max(1, (places + 1) / 2);

    GameObject& teams = ui.Anchored("Team Rows", screen, {0.5f, 1}, {0, -86}, {580, 70});
    ui.Panel(teams, kPanel).raycastTarget = false;
    out.mine = &Row(ui, teams, "myTeamCountUI", Str::YourTeam, kOwnTeam, true, icons);
    out.enemy = &Row(ui, teams, "enemyTeamCountUI", Str::EnemyTeam, kOtherTeam, false, icons);

    // Where the join button stands outside a battle, between the sticks.
    GameObject& health = ui.Anchored("Health", screen, {0.5f, 0}, {0, 146}, {420, 52});
    ui.Panel(health, kPanel).raycastTarget = false;
    ui.Translated(ui.Element("Health Caption", health, {0, 0}, {0, 1}, {14, 0}, {100, 0}, {0, 0.5f}), Str::Health, 20,
                  TextAnchor::MiddleLeft);
    // Stretched across the card less 142 and shifted 56 right: of the 420 width the bar takes 278,
    // from 127 to 405, clear of the caption that ends at 114.
    GameObject& back = ui.Element("Health Back", health, {0, 0.5f}, {1, 0.5f}, {56, 0}, {-142, 22});
    ui.Panel(back, {0.0f, 0.0f, 0.0f, 0.6f}).raycastTarget = false;
    GameObject& bar = ui.Element("HealthUI", back, {0, 0}, {1, 1}, {0, 0}, {-4, -4});
    Image& fill = ui.Panel(bar, kHealth);
    fill.raycastTarget = false;
    fill.filled = true;
    fill.fillMethod = FillMethod::Horizontal;
    bar.AddComponent<HealthUI>();
    return out;
}

}  // namespace qd
