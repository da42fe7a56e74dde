/*
 * Builds the button that asks for an online race, the running order and the results window. The
 * button goes on `gaming`, the other two straight on the canvas, so hiding `gaming` leaves them
 * alone. All three start hidden and are returned for other code to show and fill. Both buttons
 * look up RaceFlow when pressed, so it need not exist yet.
 */
#include "content/screens/RaceScreensBuilder.h"

#include "battle/race/RaceFlow.h"
#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

RaceScreensRefs BuildRaceScreens(UiBuilder& ui, GameObject& gaming, GameObject& canvas) {
    RaceScreensRefs out;
    const Ref<GameObject> canvasRef(canvas);
    // Left of the cancel button of the open course, the fifth slot of the button column.
    GameObject& online = ui.Anchored("RaceOnline", gaming, {1, 1}, {-250, -212}, {200, 42});
    ui.ButtonWith(online, OnCanvas<RaceFlow>(canvasRef, [](RaceFlow& f) { f.RaceOnline(); }));
    // The pointer is used untested, so this must stay after ButtonWith, the call that gives the
    // button its Image.
    online.GetComponent<Image>()->color = {0.1f, 0.3f, 0.6f, 0.9f};
    ui.Caption(online, Str::RaceOnline, 20);
    online.SetActive(false);
    out.raceOnline = &online;

    // Under the lap clock at the top of the screen.
    GameObject& board = ui.Anchored("RaceBoard", canvas, {0.5f, 1}, {0, -118}, {460, 48});
    ui.Panel(board, {0.05f, 0.07f, 0.1f, 0.75f}).raycastTarget = false;
    Text& order = ui.Label(ui.Element("RaceOrder", board, {0, 0}, {1, 1}, {0, 0}, {-16, 0}), "", 30);
    order.fontStyle = FontStyle::Bold;
    order.raycastTarget = false;
    board.SetActive(false);
    out.board = &board;
    out.order = &order;

    GameObject& results = ui.Anchored("RaceResults", canvas, {0.5f, 0.5f}, {0, 20}, {640, 450});
    ui.Panel(results, {0.05f, 0.07f, 0.1f, 1.0f}).raycastTarget = false;
    Text& title = ui.Translated(
        ui.Element("RaceResults Title", results, {0, 1}, {1, 1}, {0, -20}, {-30, 56}, {0.5f, 1}), Str::RaceResults, 40);
    title.fontStyle = FontStyle::Bold;
    title.color = {1.0f, 0.85f, 0.3f, 1.0f};
    // Takes 450 - 180 = 270 units of height, which leaves room for the title, ending 76 below the
    // top, and the button, reaching 74 above the bottom.
    out.resultsText = &ui.Label(ui.Element("RaceResults Text", results, {0, 0}, {1, 1}, {0, 10}, {-60, -180}), "", 26,
                                TextAnchor::UpperLeft);
    GameObject& again =
        ui.Element("RaceResults PlayAgain", results, {0.5f, 0}, {0.5f, 0}, {0, 18}, {280, 56}, {0.5f, 0});
    ui.ButtonWith(again, OnCanvas<RaceFlow>(canvasRef, [](RaceFlow& f) { f.PlayAgain(); }));
    ui.Caption(again, Str::PlayAgain, 26);
    results.SetActive(false);
    out.results = &results;
    return out;
}

}  // namespace qd
