/*
 * Builds the joining panel, its four hidden screens and their buttons, and returns pointers for
 * the code that drives them. The buttons' actions reach BattleJoining through a Ref to the canvas.
 * Leaving and closing come from the same helper, which first tells BattleJoining and then hides
 * the objects it was given. The panel and its screens carry separate active flags, so showing a
 * step needs both switched on.
 */
#include "content/screens/BattleJoiningBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/SearchTeamsTime.h"
#include "battle/BattleJoining.h"
#include "content/DiscPicture.h"
#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/ProtocolLimits.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"
#include "ui/LoadingCircle.h"

namespace qd {

namespace {

constexpr Color kAccent{0.25f, 0.6f, 1.0f, 1.0f};
// Nearly opaque: the panel stands over the first-run prompt and the flying screen alike.
constexpr Color kCard{0.05f, 0.07f, 0.1f, 0.97f};
// What the nickname field holds before the player has ever chosen one.
constexpr const char* kFirstNickname = "Pilot";

// The rings of the loading and waiting screens, made once per application.
struct RingPicture {
    std::shared_ptr<const Sprite> ring = WholePicture("battle ring", MakeDiscPicture(256, 0.8f));
};

// A screen of the panel: a title across its top.
GameObject& PanelScreen(UiBuilder& ui, GameObject& panel, const char* name, Str title, Color colour = Color::White()) {
    GameObject& screen = ui.Screen(name, panel, false);
    ui.Translated(ui.Element(std::string(name) + " Title", screen, {0, 1}, {1, 1}, {0, -24}, {-80, 44}, {0.5f, 1}),
                  title, 30)
        .color = colour;
    return screen;
}

// A strip across the screen, 60 narrower than it, with `y` measured from the vertical middle,
// positive upwards.
Text& Help(UiBuilder& ui, GameObject& screen, const char* name, Str entry, float y) {
    return ui.Translated(ui.Element(name, screen, {0, 0.5f}, {1, 0.5f}, {0, y}, {-60, 56}), entry, 20);
}

// Stands 28 above the bottom edge, in the middle; a screen has room for one, since a second would
// land on the same spot.
GameObject& WideButton(UiBuilder& ui, GameObject& screen, const char* name, Str caption, std::function<void()> action) {
    GameObject& b = ui.Element(name, screen, {0.5f, 0}, {0.5f, 0}, {0, 28}, {280, 60}, {0.5f, 0});
    ui.ButtonWith(b, std::move(action));
    ui.Caption(b, caption, 26);
    return b;
}

// The panel's ways out: leave the room when in one, and hide what the player closed.
std::function<void()> LeaveAndHide(const Ref<GameObject>& canvas, std::vector<Ref<GameObject>> screens) {
    // The Refs are copied into the action because it runs after the builder has returned, and each
    // is tested then since its object may be gone. Leaving comes first, before the screens are
    // switched off.
    return [leave = OnCanvas<BattleJoining>(canvas, [](BattleJoining& j) { j.CloseJoinTheBattleButton(); }),
            screens = std::move(screens)] {
        leave();
        for (const auto& s : screens)
            if (s) s->SetActive(false);
    };
}

Image& Ring(UiBuilder& ui, GameObject& parent, const char* name, float y, float size, Color colour) {
    Image& ring = ui.Panel(ui.Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {size, size}), colour);
    ring.sprite = parent.GetScene().GetApp().Keep<RingPicture>("battle ring picture").ring;
    ring.raycastTarget = false;
    return ring;
}

}  // namespace

BattleJoiningRefs BuildBattleJoining(UiBuilder& ui, GameObject& canvasObject) {
    BattleJoiningRefs out;
    const Ref<GameObject> canvas(canvasObject);

    GameObject& panel = ui.Anchored("CreatingATeam", canvasObject, {0.5f, 0.5f}, {0, 30}, {640, 360});
    ui.Panel(panel, kCard);
    out.panel = &panel;
    const Ref<GameObject> panelRef(panel);

    GameObject& loading = PanelScreen(ui, panel, "LoadingConnectionScreen", Str::ConnectingToServer);
    Ring(ui, loading, "Loading Circle", -10, 110, kAccent).GetGameObject().AddComponent<LoadingCircle>();
    out.loading = &loading;

    GameObject& failed = PanelScreen(ui, panel, "FailedToConnect", Str::ConnectionFailed, kWarning);
    Help(ui, failed, "FailedToConnect Help", Str::ConnectionFailedHelp, 10);
    WideButton(ui, failed, "TryAgain Button", Str::TryAgain,
               OnCanvas<BattleJoining>(canvas, [](BattleJoining& j) { j.TryToConnectAgain(); }));
    out.failed = &failed;

    GameObject& nick = PanelScreen(ui, panel, "NickNameScreen", Str::NicknameTitle);
    GameObject& fieldObject = ui.Element("NickName", nick, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {420, 60});
    ui.Panel(fieldObject, {0.0f, 0.0f, 0.0f, 0.6f});
    auto& field = fieldObject.AddComponent<InputField>();
    field.characterLimit = static_cast<int>(kMaxNicknameCodePoints);
    // Set before the handler below is attached and without notifying, so filling in the default
    // doesn't count as typing.
    field.SetTextWithoutNotify(kFirstNickname);
    GameObject& help = Help(ui, nick, "NickNameScreen Help", Str::NicknameHelp, -30).GetGameObject();
    // Occupies the same place as the help text, so just one of the two may be active at a time; at
    // first it is the help.
    Text& empty = Help(ui, nick, "NickNameScreen Empty", Str::NicknameEmpty, -30);
    empty.color = kWarning;
    empty.GetGameObject().SetActive(false);
    // Typing again brings the help back.
    const Ref<GameObject> helpRef(help);
    const Ref<GameObject> emptyRef(empty.GetGameObject());
    // Doesn't look at the text: even an edit that empties the field swaps the warning for the
    // help.
    field.onValueChanged = [helpRef, emptyRef](const std::string&) {
        if (GameObject* o = emptyRef.Get()) o->SetActive(false);
        if (GameObject* o = helpRef.Get()) o->SetActive(true);
    };
    WideButton(ui, nick, "Connect Button", Str::FindBattle,
               OnCanvas<BattleJoining>(canvas, [](BattleJoining& j) { j.Connect(); }));
    out.nickNameScreen = &nick;
    out.nickName = &field;
    out.nickNameHelp = &help;
    out.nickNameEmpty = &empty.GetGameObject();

    GameObject& found = PanelScreen(ui, panel, "FoundScreen", Str::WaitingForPilots);
    // A faint full ring as the track; the accent ring made next has the same place and size and
    // fills over it.
    Ring(ui, found, "Players Ring", 36, 110, {1, 1, 1, 0.15f});
    Image& count = Ring(ui, found, "CirclePlayersCount", 36, 110, kAccent);
    count.filled = true;
    count.fillMethod = FillMethod::Radial360;
    count.fillAmount = 0.0f;
    Help(ui, found, "FoundScreen Help", Str::BattleStartRule, -62);
    // The panel is 640 wide: this label covers -315 to -75 from the middle and the ring -55 to 55,
    // so 20 stays free between them. The start rule mirrors it on the right.
    out.roomPilots = &ui.Label(ui.Element("RoomPilots", found, {0.5f, 0.5f}, {0.5f, 0.5f}, {-195, 36}, {240, 130}), "",
                               20, TextAnchor::MiddleCenter);
    out.startRule = &ui.Label(ui.Element("StartRule", found, {0.5f, 0.5f}, {0.5f, 0.5f}, {195, 36}, {240, 130}), "", 20,
                              TextAnchor::MiddleCenter);
    out.startRule->color = kAccent;
    // Leaving hides the search, which the search itself then notices too.
    WideButton(ui, found, "Leave Button", Str::Leave, LeaveAndHide(canvas, {Ref<GameObject>(found), panelRef}));
    found.AddComponent<SearchTeamsTime>();
    out.found = &found;
    out.playersCount = &count;

    // Hides the panel alone, so a screen that was showing keeps its active flag, unlike the Leave
    // button, which also switches off the found screen.
    ui.CloseButton("CreatingATeam Close", panel, LeaveAndHide(canvas, {panelRef}));
    panel.SetActive(false);
    return out;
}

}  // namespace qd
