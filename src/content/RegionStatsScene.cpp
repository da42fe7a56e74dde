/*
 * Builds the screen of region statistics: a title, a back button, a grid of cards with one for
 * each region code, and a line of totals. Each card's labels go to its RegionStatsRow, and the
 * rows go to one RegionStatsController in the order of the codes. OpenRegionStats is the way in:
 * it stores the scene to return to in the app, where the back button finds it.
 */
#include "content/RegionStatsScene.h"

#include <string>

#include "content/StringTables.h"
#include "content/screens/UiBuilder.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/Regions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "tools/RegionStatsController.h"
#include "tools/RegionStatsRow.h"
#include "ui/MapOpener.h"

namespace qd {

namespace {

constexpr Color kInk{0.08f, 0.1f, 0.16f, 1.0f};
constexpr Color kFace{0.95f, 0.96f, 0.98f, 1.0f};
constexpr int kColumns = 6;
constexpr float kCardWidth = 196.0f;
constexpr float kCardHeight = 252.0f;
constexpr float kGap = 12.0f;

// Where the back button goes; a screen opened from the command line goes to the map menu.
struct RegionStatsReturn {
    std::string scene{MapOpener::kMenuScene};
};

RegionStatsRow& BuildRow(UiBuilder& ui, GameObject& screen, int index) {
    const int column = index % kColumns;
    const int line = index / kColumns;
    const float left = -(kColumns * kCardWidth + (kColumns - 1) * kGap) / 2.0f;
    const Vector2 at{left + column * (kCardWidth + kGap) + kCardWidth / 2.0f,
                     -96.0f - line * (kCardHeight + kGap) - kCardHeight / 2.0f};
    GameObject& card =
        ui.Element("Region " + std::to_string(index), screen, {0.5f, 1}, {0.5f, 1}, at, {kCardWidth, kCardHeight});
    // The row's background blinks round the edge of a face that keeps the figures readable.
    ui.Panel(card, Color::White()).raycastTarget = false;
    auto& row = card.AddComponent<RegionStatsRow>();
    // The face is 12 smaller than the card both ways, 184 by 240, which leaves a rim of 6 on each
    // side for the blinking. Neither panel takes the pointer.
    ui.Panel(ui.Element("Region Face", card, {0, 0}, {1, 1}, {0, 0}, {-12, -12}), kFace).raycastTarget = false;
    // A card names its region from the start, before the cycle has come to it.
    Text& token = ui.Label(ui.Element("Region Token", card, {0, 1}, {1, 1}, {0, -8}, {-20, 40}, {0.5f, 1}),
                           std::string(kRegionCodes[static_cast<std::size_t>(index)]), 30);
    token.color = kInk;
    token.fontStyle = FontStyle::Bold;
    Text& stats = ui.Label(ui.Element("Region Figures", card, {0, 0}, {1, 1}, {14, -4}, {-28, -108}), "", 19,
                           TextAnchor::MiddleLeft);
    stats.color = kInk;
    row.regionTokenText = token;
    row.regionStatsText = stats;

    GameObject& switchObject = ui.Element("Region Switch", card, {0, 0}, {0, 0}, {14, 12}, {34, 34}, {0, 0});
    ui.Panel(switchObject, {0.3f, 0.3f, 0.3f, 1});
    auto& toggle = switchObject.AddComponent<Toggle>();
    // The switch starts on without reporting a change. The captions have to agree with that by
    // hand, which is why the "Off" one is hidden below.
    toggle.SetIsOnWithoutNotify(true);
    // The caption says what the switch is, "On" or "Off"; each is translated once, so both are
    // kept and one is shown.
    Text& on = ui.Translated(ui.Element("Region Switch On", card, {0, 0}, {1, 0}, {58, 12}, {-72, 34}, {0, 0}), Str::On,
                             20, TextAnchor::MiddleLeft);
    Text& off = ui.Translated(ui.Element("Region Switch Off", card, {0, 0}, {1, 0}, {58, 12}, {-72, 34}, {0, 0}),
                              Str::Off, 20, TextAnchor::MiddleLeft);
    on.color = kInk;
    off.color = kInk;
    off.GetGameObject().SetActive(false);
    // Set after the starting state, so building a card doesn't trigger it. Later the row is told
    // first, then the captions follow the new value; each Ref is tested because its object may be
    // gone.
    toggle.onValueChanged = [rowRef = Ref<RegionStatsRow>(row), onRef = Ref<Text>(on),
                             offRef = Ref<Text>(off)](bool isOn) {
        if (rowRef) rowRef->ActiveSwitch();
        if (onRef) onRef->GetGameObject().SetActive(isOn);
        if (offRef) offRef->GetGameObject().SetActive(!isOn);
    };
    return row;
}

}  // namespace

void BuildRegionStatsScene(Scene& scene, const StringTables& strings) {
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = scene.CreateObject("Canvas");
    UiBuilder ui(scene, strings);
    RegionStatsController* controller = nullptr;
    {
        // What is added in this block wakes up as the block ends, so the controller already has
        // its table, its rows and its totals line by then.
        Scene::ConstructionScope layout(scene);
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
        GameObject& screen = ui.Screen("Region Statistics", canvas, true);
        ui.Panel(screen, {0.09f, 0.11f, 0.15f, 1}).raycastTarget = false;
        ui.Translated(ui.Anchored("Region Statistics Title", screen, {0, 1}, {22, -24}, {700, 50}),
                      Str::RegionStatsTitle, 34, TextAnchor::MiddleLeft);
        GameObject& back = ui.Anchored("Back Button", screen, {1, 1}, {-22, -24}, {200, 50});
        App& app = scene.GetApp();
        // The target is read at the press. The key must be the same as in OpenRegionStats, or the
        // button would lead to the default, the map menu.
        ui.ButtonWith(back, [&app] { app.LoadScene(app.Keep<RegionStatsReturn>("region statistics return").scene); });
        back.GetComponent<Image>()->color = {0.22f, 0.27f, 0.36f, 1};
        ui.Caption(back, Str::Back, 24);

        auto& table = canvas.AddComponent<RuntimeStrings>();
        table.English = strings.English;
        table.Indonesian = strings.Indonesian;
        table.Portuguese = strings.Portuguese;
        table.Russian = strings.Russian;
        controller = &canvas.AddComponent<RegionStatsController>();
        controller->strings = table;
        // Row number and region code share one index, so the rows must be added in the order of
        // the codes, without gaps.
        for (int i = 0; i < static_cast<int>(kRegionCodes.size()); ++i)
            controller->regionRows.emplace_back(BuildRow(ui, screen, i));
        // As wide as a full line of six cards, 1236.
        controller->TotalStats = ui.Label(ui.Anchored("TotalStats", screen, {0.5f, 0}, {0, 40}, {1236, 50}), "", 24);
    }
}

void OpenRegionStats(App& app, std::string_view returnScene) {
    // Stored before the load, and as a string of its own, because the name passed in may belong to
    // the scene being left.
    app.Keep<RegionStatsReturn>("region statistics return").scene = std::string(returnScene);
    app.LoadScene(kRegionStatsScene);
}

}  // namespace qd
