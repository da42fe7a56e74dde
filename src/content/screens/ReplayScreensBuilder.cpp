/*
 * Builds what a replay is watched with and the paged list replays are picked from. The first
 * function creates a camera and a control bar, gives the ReplayControls component its player,
 * camera and labels, and routes the slider and buttons to that component's methods. The second
 * lays out a fixed set of rows whose buttons call ReplayList with their row number, and adds
 * buttons that open the screen from the flying screen and, where there is one, the pause menu.
 * Handlers hold Refs and test them, since they run long after the building is done.
 */
#include "content/screens/ReplayScreensBuilder.h"

#include <string>

#include "content/screens/UiBuilder.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "replay/ReplayCamera.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayList.h"
#include "replay/ReplayPlayer.h"
#include "scene/PauseMenu.h"

namespace qd {

namespace {

// Over every camera of the scene: the replay's view is the one shown.
constexpr float kReplayCameraDepth = 100.0f;
// Seven rows fit the card of 560: the last starts 80 + 6 * 58 = 428 down and ends at 478, above
// the page buttons, whose top is at 506. An eighth would end at 536 and cover them.
constexpr int kRowsPerPage = 7;

}  // namespace

void BuildReplayControls(UiBuilder& ui, GameObject& canvas, ReplayPlayer& player, RuntimeStrings& strings,
                         const std::vector<GameObject*>& hidden) {
    Scene& scene = canvas.GetScene();
    GameObject& eye = scene.CreateObject("Replay Camera");
    auto& view = eye.AddComponent<Camera>();
    view.depth = kReplayCameraDepth;
    view.fieldOfView = 70.0f;
    auto& camera = eye.AddComponent<ReplayCamera>();
    camera.player = player;

    GameObject& bar = ui.Anchored("Replay Bar", canvas, {0.5f, 0}, {0, 10}, {640, 100});
    ui.Panel(bar, kPanel);
    auto& controls = bar.AddComponent<ReplayControls>();
    controls.player = player;
    controls.camera = camera;
    controls.strings = strings;
    // Null entries are skipped, so a caller can pass objects that a scene may lack.
    for (GameObject* o : hidden)
        if (o) controls.hidden.emplace_back(*o);

    GameObject& track = ui.Element("Replay Seek", bar, {0, 1}, {0.76f, 1}, {16, -12}, {-24, 26}, {0, 1});
    auto& seek = track.AddComponent<Slider>();
    const Ref<ReplayControls> c(controls);
    seek.onValueChanged = [c](float v) {
        if (c) c->SeekTo(v);
    };
    controls.seek = seek;
    controls.clock =
        &ui.Label(ui.Element("Replay Clock", bar, {0.76f, 1}, {1, 1}, {0, -12}, {-12, 26}, {0, 1}), "", 18);

    // The left edge of the next button, moved on by each call below: 12, 130, 208 and 416, the
    // last button ending at 636 in a bar 640 wide.
    float x = 12.0f;
    // Captures the locals by reference, which is fine only because it runs during the build; the
    // click handler inside copies the Ref and the method pointer. The order of the calls is the
    // order on the bar.
    auto button = [&](const char* name, float width, void (ReplayControls::*action)()) -> Text& {
        GameObject& b = ui.Element(name, bar, {0, 0}, {0, 0}, {x, 12}, {width, 44}, {0, 0});
        x += width + 8.0f;
        ui.ButtonWith(b, [c, action] {
            if (c) ((*c).*action)();
        });
        // The caption starts empty and is handed back, so that the controls can write the current
        // state into it.
        return ui.Label(ui.Element(std::string(name) + " Caption", b, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 18);
    };
    controls.pauseCaption = &button("Replay Pause", 110, &ReplayControls::TogglePause);
    controls.speed = &button("Replay Speed", 70, &ReplayControls::NextSpeed);
    controls.cameraCaption = &button("Replay Camera Mode", 200, &ReplayControls::NextCamera);
    controls.droneCaption = &button("Replay Drone", 220, &ReplayControls::NextDrone);

    GameObject& keys = ui.Anchored("Free Camera Keys", canvas, {0.5f, 0}, {0, 116}, {640, 28});
    ui.Translated(keys, Str::FreeCameraKeys, 18);
    // Hidden at the start and handed to the controls, which hold the reference for showing it.
    keys.SetActive(false);
    controls.freeCameraKeys = keys;
    // Beside the instruments: the laps and gates as they came.
    controls.races =
        &ui.Label(ui.Anchored("Replay Laps", canvas, {0, 1}, {300, -20}, {260, 130}), "", 20, TextAnchor::UpperLeft);
    controls.result = &ui.Label(ui.Anchored("Replay Result", canvas, {0.5f, 0.5f}, {0, 120}, {600, 70}), "", 48);

    GameObject& stop = ui.Anchored("Stop Watching", canvas, {1, 1}, {-510, -20}, {230, 42});
    const Ref<ReplayPlayer> p(player);
    ui.ButtonWith(stop, [p] {
        // The map again, flown this time.
        if (p) p->GetApp().LoadScene(p->GetScene().GetName());
    });
    ui.Caption(stop, Str::StopWatching, 20);
}

ReplayList& BuildReplaysScreen(UiBuilder& ui, GameObject& canvas, GameObject& flyingScreen, RuntimeStrings& strings) {
    GameObject& screen = ui.Screen("Replays", canvas, false);
    ui.Panel(screen, {0.0f, 0.0f, 0.0f, 0.5f});
    GameObject& card = ui.Anchored("Replays Card", screen, {0.5f, 0.5f}, {0, 0}, {940, 560});
    // The usual panel colour with its alpha forced to 1, so the card is opaque over the
    // half-transparent screen.
    ui.Panel(card, {kPanel.r, kPanel.g, kPanel.b, 1.0f});
    ui.Translated(ui.Element("Replays Title", card, {0, 1}, {1, 1}, {0, -14}, {-40, 50}, {0.5f, 1}), Str::Replays, 32);
    auto& list = screen.AddComponent<ReplayList>();
    list.strings = strings;
    const Ref<ReplayList> l(list);
    const Ref<GameObject> s(screen);
    ui.CloseButton("Replays Close", card, [s] {
        if (s) s->SetActive(false);
    });
    for (int r = 0; r < kRowsPerPage; ++r) {
        // The row's place on the page, 0 to 6, fixed when the handlers are made. It is not a
        // replay's number in the whole list, since the same rows serve every page.
        const auto at = static_cast<std::size_t>(r);
        GameObject& row = ui.Element("Replay Row " + std::to_string(r), card, {0, 1}, {1, 1},
                                     {0, -80.0f - 58.0f * static_cast<float>(r)}, {-40, 50}, {0.5f, 1});
        ReplayList::Row refs;
        refs.row = row;
        refs.label = &ui.Label(ui.Element("Row Label", row, {0, 0}, {0.58f, 1}, {8, 0}, {-8, 0}), "", 19,
                               TextAnchor::MiddleLeft);
        // Makes a button across a share of the row's width and binds it to a list method that
        // takes the row's place. The object is returned because Watch and Keep are stored in the
        // row's references, while Delete only needs a caption.
        auto rowButton = [&](const char* name, float from, float to, void (ReplayList::*action)(std::size_t)) {
            GameObject& b = ui.Element(name, row, {from, 0.08f}, {to, 0.92f}, {0, 0}, {-6, 0});
            ui.ButtonWith(b, [l, action, at] {
                if (l) ((*l).*action)(at);
            });
            return &b;
        };
        refs.watch = *rowButton("Row Watch", 0.58f, 0.72f, &ReplayList::Watch);
        ui.Caption(*refs.watch, Str::ReplayWatch, 18);
        refs.keep = *rowButton("Row Keep", 0.72f, 0.86f, &ReplayList::ToggleKeep);
        // A plain label instead of a translated caption, so the list can change the text when the
        // replay is kept or released.
        refs.keepCaption =
            &ui.Label(ui.Element("Row Keep Caption", *refs.keep, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 18);
        ui.Caption(*rowButton("Row Delete", 0.86f, 1.0f, &ReplayList::Delete), Str::ReplayDelete, 18);
        // Added last because the vector stores a copy: a reference set in refs after this would
        // not reach the list.
        list.rows.push_back(refs);
    }
    list.empty =
        &ui.Translated(ui.Element("No Replays", card, {0, 0.5f}, {1, 0.5f}, {0, 0}, {-60, 40}), Str::NoReplays, 22);
    GameObject& previous = ui.Anchored("Replays Previous", card, {0, 0}, {20, 14}, {160, 40});
    ui.ButtonWith(previous, [l] {
        // The argument is a step relative to the page shown, not a page number; Next passes 1.
        if (l) l->Page(-1);
    });
    ui.Caption(previous, Str::Previous, 18);
    GameObject& next = ui.Anchored("Replays Next", card, {1, 0}, {-20, 14}, {160, 40});
    ui.ButtonWith(next, [l] {
        if (l) l->Page(1);
    });
    ui.Caption(next, Str::Next, 18);
    list.previous = previous;
    list.next = next;
    list.page = &ui.Label(ui.Anchored("Replays Page", card, {0.5f, 0}, {0, 14}, {160, 40}), "", 18);

    // Under the map menu's button: beside it, a lap time with its best ran under the button.
    GameObject& open = ui.Anchored("Replays Button", flyingScreen, {1, 1}, {-250, -70}, {120, 42});
    ui.ButtonWith(open, [s] {
        if (s) s->SetActive(true);
    });
    ui.Caption(open, Str::Replays, 20);
    // Escape's menu has it too, before Quit.
    if (auto* pause = canvas.GetComponent<PauseMenu>(); pause && pause->entriesCard && !pause->entries.empty()) {
        // The entry goes at the top position the menu gives for its first entry, while its place
        // in the entries list is set separately below.
        GameObject& entry = ui.Element("Pause Replays Button", *pause->entriesCard, {0.5f, 1}, {0.5f, 1},
                                       {0, pause->firstEntryTop}, {340, 56}, {0.5f, 1});
        const Ref<PauseMenu> menu(*pause);
        ui.ButtonWith(entry, [menu, s] {
            // The menu is resumed first, so whatever that changes is done before the replays
            // screen is shown.
            if (menu) menu->Resume();
            if (s) s->SetActive(true);
        });
        ui.Caption(entry, Str::Replays, 24);
        // Goes in before the last entry: three entries A, B, C become A, B, this one, C. The check
        // for an empty list above is needed because end() - 1 has no valid meaning there.
        pause->entries.insert(pause->entries.end() - 1, Ref<GameObject>(entry));
    }
    return list;
}

}  // namespace qd
