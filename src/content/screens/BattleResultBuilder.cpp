/*
 * Builds the end-of-battle panel: three overlaid result screens, a countdown label left empty and
 * a play-again button. The result screens differ in picture, word and colour but use the same
 * place, so one at a time is meant to be active, inside a panel that starts hidden as well. The
 * button calls PlayAgain on BattleFlow through a Ref to the canvas.
 */
#include "content/screens/BattleResultBuilder.h"

#include <memory>
#include <string>

#include "battle/BattleFlow.h"
#include "content/ResultPictures.h"
#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace qd {

namespace {

// The three pictures, made once per application.
struct Pictures {
    std::shared_ptr<const Sprite> won = WholePicture("battle won", MakeResultPicture(ResultPicture::Won, 256));
    std::shared_ptr<const Sprite> lost = WholePicture("battle lost", MakeResultPicture(ResultPicture::Lost, 256));
    std::shared_ptr<const Sprite> noWinner = WholePicture("no winner", MakeResultPicture(ResultPicture::NoWinner, 256));
};

// Measured from the top edge, the picture runs from 24 to 214 and the word from 226 to 290. With a
// screen as high as the 450 panel, the countdown, 84 to 124 above the bottom, starts at 326, so
// the three don't touch.
GameObject& Result(UiBuilder& ui, GameObject& panel, const char* name, std::shared_ptr<const Sprite> picture, Str word,
                   Color colour) {
    GameObject& screen = ui.Screen(name, panel, false);
    GameObject& image =
        ui.Element(std::string(name) + " Picture", screen, {0.5f, 1}, {0.5f, 1}, {0, -24}, {190, 190}, {0.5f, 1});
    Image& shown = ui.Panel(image, Color::White());
    shown.sprite = std::move(picture);
    shown.raycastTarget = false;
    Text& text = ui.Translated(
        ui.Element(std::string(name) + " Word", screen, {0, 1}, {1, 1}, {0, -226}, {-30, 64}, {0.5f, 1}), word, 54);
    text.fontStyle = FontStyle::Bold;
    text.color = colour;
    return screen;
}

}  // namespace

BattleResultRefs BuildBattleResult(UiBuilder& ui, GameObject& canvas) {
    BattleResultRefs out;
    GameObject& panel = ui.Anchored("BattleConclusion", canvas, {0.5f, 0.5f}, {0, 20}, {520, 450});
    ui.Panel(panel, {0.05f, 0.07f, 0.1f, 1.0f}).raycastTarget = false;
    out.panel = &panel;
    // The application keeps the pictures; each image copies its shared pointer, so a rebuilt scene
    // can reuse them.
    const Pictures& p = panel.GetScene().GetApp().Keep<Pictures>("battle result pictures");
    out.won = &Result(ui, panel, "BattleWonScreen", p.won, Str::Victory, {1.0f, 0.85f, 0.3f, 1.0f});
    out.lost = &Result(ui, panel, "BattleLostScreen", p.lost, Str::Defeat, {1.0f, 0.4f, 0.35f, 1.0f});
    out.noWinner = &Result(ui, panel, "NoWinnerScreen", p.noWinner, Str::NoWinner, {0.85f, 0.87f, 0.9f, 1.0f});
    out.closing = &ui.Label(ui.Element("WaitForBattle", panel, {0, 0}, {1, 0}, {0, 84}, {-30, 40}, {0.5f, 0}), "", 28);
    GameObject& again = ui.Element("PlayAgain Button", panel, {0.5f, 0}, {0.5f, 0}, {0, 18}, {280, 56}, {0.5f, 0});
    ui.ButtonWith(again, OnCanvas<BattleFlow>(Ref<GameObject>(canvas), [](BattleFlow& f) { f.PlayAgain(); }));
    ui.Caption(again, Str::PlayAgain, 26);
    out.playAgain = &again;
    panel.SetActive(false);
    return out;
}

}  // namespace qd
