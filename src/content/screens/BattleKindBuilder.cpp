/*
 * Lays out a hidden screen per battle kind from a small table: a card with a bold title in its
 * upper half and the rule in its lower half. The screens come back in table order.
 */
#include "content/screens/BattleKindBuilder.h"

#include <string>

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace qd {

namespace {

constexpr Color kKindTitle{0.45f, 0.75f, 1.0f, 1.0f};

}  // namespace

std::vector<GameObject*> BuildBattleKinds(UiBuilder& ui, GameObject& parent) {
    struct Kind {
        const char* name;
        Str title, rule;
    };
    // The row order is the order of the returned vector, which WireBattle copies into
    // BattleTypeScreens unchanged, so moving a row moves the kind's index there.
    const Kind kinds[] = {{"teamOnTeam", Str::TeamOnTeam, Str::TeamOnTeamHelp},
                          {"pointDefence", Str::PointDefence, Str::PointDefenceHelp},
                          {"risk", Str::Risk, Str::RiskHelp},
                          {"arena", Str::Arena, Str::ArenaHelp}};
    std::vector<GameObject*> screens;
    for (const Kind& k : kinds) {
        const std::string name = std::string("BattleType ") + k.name;
        GameObject& screen = ui.Screen(name, parent, false);
        // Above the countdown's band, where the eye already is.
        GameObject& card = ui.Element(name + " Card", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {820, 120});
        // The card is for reading; pointer hits pass through it.
        ui.Panel(card, kPanel).raycastTarget = false;
        Text& title =
            ui.Translated(ui.Element(name + " Title", card, {0, 0.5f}, {1, 1}, {0, 0}, {-40, 0}), k.title, 44);
        title.fontStyle = FontStyle::Bold;
        title.color = kKindTitle;
        ui.Translated(ui.Element(name + " Rule", card, {0, 0}, {1, 0.5f}, {0, 4}, {-40, 0}), k.rule, 24);
        screens.push_back(&screen);
    }
    return screens;
}

}  // namespace qd
