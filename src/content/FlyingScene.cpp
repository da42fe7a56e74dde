/*
 * Assembles a playable flying scene: the map, then the input, the cameras, the canvas with its
 * screens, the controllers and the replay parts. The builders return structs of pointers to what
 * they made, and the Wire functions pass these on to the fields of the components that use them.
 * The screens are built first, then the controllers join the same canvas and are tied to each
 * other, to the screens and to the map. Order matters throughout: a field can be filled only once
 * its target exists, and the order of building the screens is their stacking order too.
 */
#include "content/FlyingScene.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include "analytics/LocationAnalytics.h"
#include "battle/BattleFlow.h"
#include "battle/BattleJoining.h"
#include "battle/NetworkConnect.h"
#include "battle/race/RaceFlow.h"
#include "content/CameraSetsBuilder.h"
#include "content/GameContent.h"
#include "content/RegionStatsScene.h"
#include "content/ReplayParts.h"
#include "content/StringTables.h"
#include "content/map/MapBuilder.h"
#include "content/map/MapData.h"
#include "content/screens/BattleJoiningBuilder.h"
#include "content/screens/BattleScreensBuilder.h"
#include "content/screens/ButtonColumnBuilder.h"
#include "content/screens/CalibrationPageBuilder.h"
#include "content/screens/CourseDialogBuilder.h"
#include "content/screens/FlightNoticesBuilder.h"
#include "content/screens/FrameRateBuilder.h"
#include "content/screens/GuideBuilder.h"
#include "content/screens/HudBuilder.h"
#include "content/screens/KeyboardHintBuilder.h"
#include "content/screens/PauseMenuBuilder.h"
#include "content/screens/RaceScreensBuilder.h"
#include "content/screens/RatePromptBuilder.h"
#include "content/screens/SelectModeBuilder.h"
#include "content/screens/SettingsWindowBuilder.h"
#include "content/screens/SetupWizardBuilder.h"
#include "content/screens/StickBuilder.h"
#include "content/screens/ThrottleBarsBuilder.h"
#include "content/screens/UiBuilder.h"
#include "controls/KeyBindingRows.h"
#include "controls/KeyboardHint.h"
#include "controls/OnScreenStick.h"
#include "flight/CameraScript.h"
#include "flight/DroneCommandInput.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/services/RaceCourse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scene/CameraChoice.h"
#include "scene/ControlMode.h"
#include "scene/CourseChoice.h"
#include "scene/CrashCountdown.h"
#include "scene/CrashNotice.h"
#include "scene/FlyingRange.h"
#include "scene/Game.h"
#include "scene/LapGhost.h"
#include "scene/NextGateArrow.h"
#include "scene/PadHolder.h"
#include "scene/PauseMenu.h"
#include "scene/RatePrompt.h"
#include "settings/SettingsController.h"
#include "ui/KeepClear.h"

namespace qd {

namespace {

// Every screen of the canvas, as its builder made it.
struct CanvasScreens {
    // These pointers serve only while the scene is being built. Closures that run later copy a Ref
    // or a function out of the struct, because the struct itself is a local of the building code
    // and is gone by then.
    GameObject* gaming = nullptr;
    StickRefs sticks;
    HudRefs hud;
    GameObject* frameRate = nullptr;
    ButtonColumnRefs buttons;
    FlightNoticesRefs notices;
    GameObject* chooseTracks = nullptr;
    GameObject* rate = nullptr;
    GameObject* selectMode = nullptr;
    CalibrationPageRefs calibration;
    SetupWizardRefs wizard;
    GuideRefs guide;
    PauseMenuRefs pauseMenu;
    SettingsWindowRefs settingsWindow;
    BattleJoiningRefs joining;
    BattleScreensRefs battle;
    RaceScreensRefs race;
};

// An entry of the string table in the device's language.
const std::string& Word(Scene& scene, const StringTables& strings, Str entry) {
    // The entry's number is its index in whichever table is picked, so all four tables must keep
    // the order of Str and reach at least as far as the entry asked for.
    const auto i = static_cast<std::size_t>(entry);
    return PickLanguage(scene.GetApp().GetDevice().Language(), strings.English, strings.Indonesian, strings.Portuguese,
                        strings.Russian)[i];
}

// Precondition: `button` is not null and already carries a Button component.
void OnClick(GameObject* button, std::function<void()> action) {
    button->GetComponent<Button>()->onClick = std::move(action);
}

// Called as the RaceFlow component is added, after the other controllers, so each neighbour it is
// given already exists. The name and the lap count come from the map, the rest from the canvas.
void WireRace(RaceFlow& race, Game& game, BattleJoining& joining, BattleFlow& flow, CourseChoice& courses,
              const CanvasScreens& s, const MapObjects& world, const std::string& map, RuntimeStrings* table) {
    race.game = game;
    race.joining = joining;
    race.battle = flow;
    race.courses = courses;
    race.mapName = map;
    race.laps = world.raceLaps;
    // Races are run where battles are: on maps whose rooms the service holds.
    if (world.battles) race.RaceOnlineButton = s.race.raceOnline;
    // The board and the results panel are handed over on every map, whether it has battles or not.
    // In a replay, RaceReplayBoard reaches them through these same fields.
    race.RaceBoard = s.race.board;
    race.RaceOrder = s.race.order;
    race.RaceResults = s.race.results;
    race.RaceResultsText = s.race.resultsText;
    race.runtimeStrings = table;
}

// Escape closes the screens over the flight, the top one first, before it opens the menu.
void WirePauseMenu(PauseMenu& pause, const CanvasScreens& s) {
    // The same function as the one behind the column's settings button, here without the wrapper
    // that closes other dialogs first.
    pause.openSettings = s.settingsWindow.open;
    // For screens that close by being switched off. The closure tests its Ref, so closing does
    // nothing when there is no longer a screen behind it.
    auto hide = [](GameObject* screen) {
        return PauseMenu::Closable{screen, [ref = Ref<GameObject>(screen)] {
                                       if (ref) ref->SetActive(false);
                                   }};
    };
    // Held as a Ref because both uses below test it: without rows, the last entry gets an empty
    // screen and its action does nothing.
    const Ref<KeyBindingRows> keys(s.settingsWindow.keys);
    // Each entry pairs a screen with the action that closes it. The list runs in building order,
    // lowest first: the settings window follows the guide because it is drawn over it, and the
    // waiting key binding, which belongs to the settings window, stands last. A new screen has to
    // be put in at its own height in the stack. Calibration and the guide bring close functions of
    // their own, which are used instead of a bare switch-off.
    pause.closesFirst = {hide(s.chooseTracks),
                         hide(s.rate),
                         {s.calibration.page, s.calibration.close},
                         {s.guide.page, s.guide.close},
                         hide(s.settingsWindow.window),
                         // A key binding waiting for its key gives up first.
                         {keys ? keys->waiting : Ref<GameObject>(), [keys] {
                              if (keys) keys->Cancel();
                          }}};
}

// The screens in the order they stack: each one is drawn over, and takes the pointer before,
// those built ahead of it.
CanvasScreens BuildScreens(UiBuilder& ui, GameObject& canvas, SettingsController& settings, const MapObjects& world) {
    CanvasScreens s;
    // The parent of the sticks, the instruments, the bars and the button column. It is kept in `s`
    // because the scene controller later receives it as `game.Gaming`.
    GameObject& gaming = ui.Screen("Gaming", canvas, true);
    s.gaming = &gaming;
    s.sticks = BuildScreenSticks(ui, gaming);
    s.hud = BuildHud(ui, gaming, canvas);
    s.frameRate = &BuildFrameRateReadout(ui, gaming);
    GameObject& bars = BuildThrottleBars(ui, gaming);
    // The component is held on to because its fields are filled at two moments: the bars to give
    // way to are known now, the dialogs only after the last of them has been built.
    auto& hint = *BuildKeyboardHint(ui, gaming, canvas).GetComponent<KeyboardHint>();
    hint.giveWayTo = bars;
    s.buttons = BuildButtonColumn(ui, gaming, canvas);
    // A wide, short screen brings the button column and the instruments down onto the sticks'
    // captions.
    auto onGaming = [&gaming](const char* path) -> GameObject* {
        // The path is relative to the gaming screen and relies on the object names the builders
        // give. A name changed in a builder shows up here as null, not as a compile error.
        Transform* t = gaming.GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    };
    // Puts a KeepClear on one caption card and tells it what to avoid. A card that isn't found is
    // passed over. The direction is -1 for the right card and 1 for the left one, which points
    // each towards the middle of the screen.
    auto keepClear = [&onGaming](const char* card, float towardsX, std::initializer_list<GameObject*> others) {
        if (GameObject* o = onGaming(card)) {
            auto& clear = o->AddComponent<KeepClear>();
            clear.towardsX = towardsX;
            for (GameObject* other : others) clear.avoid.emplace_back(other);
        }
    };
    // The paths are looked up at once, so these calls have to come after the sticks, the
    // instruments and the column have been built.
    keepClear("Right Stick/Right Caption Card", -1.0f,
              {s.buttons.tracks, s.buttons.cancelRace, s.buttons.joinBattle, s.buttons.help, s.buttons.regions,
               s.buttons.calibrate});
    keepClear("Left Stick/Left Caption Card", 1.0f, {onGaming("Instruments"), onGaming("Attitude")});
    if (GameObject* arrow = onGaming("Gate Arrow"))
        if (auto* pointer = arrow->GetComponent<NextGateArrow>()) {
            // The list is wider than the one for the right caption card: it adds the camera,
            // control, settings and menu buttons and both instrument groups. It is written out by
            // hand, so a button added to the column has to be added here as well if the arrow is
            // to keep off it.
            for (GameObject* other :
                 {onGaming("Camera Button"), s.buttons.control, s.buttons.settings, s.buttons.tracks,
                  s.buttons.cancelRace, s.buttons.joinBattle, s.buttons.help, s.buttons.regions, s.buttons.calibrate,
                  s.buttons.menu, onGaming("Instruments"), onGaming("Attitude")})
                pointer->keepOff.emplace_back(other);
        }
    // From here on the screens hang on the canvas instead of the gaming screen, and so stack over
    // all of it. The race screens take both parents.
    s.notices = BuildFlightNotices(ui, canvas);
    s.chooseTracks = &BuildCourseDialog(ui, canvas, world.courses);
    s.rate = &BuildRatePrompt(ui, canvas);
    s.selectMode = &BuildSelectMode(ui, canvas);
    s.calibration = BuildCalibrationPage(ui, canvas, settings);
    s.wizard = BuildSetupWizard(ui, canvas);
    s.guide = BuildGuide(ui, canvas);
    s.joining = BuildBattleJoining(ui, canvas);
    s.battle = BuildBattleScreens(ui, canvas, world.maxPlayers);
    s.race = BuildRaceScreens(ui, gaming, canvas);
    // Over the battle's screens: the pause menu, and the settings window it opens.
    s.pauseMenu = BuildPauseMenu(ui, canvas);
    // Takes the wizard's open function, so the wizard must be built earlier, although that also
    // places it lower in the stack.
    s.settingsWindow = BuildSettingsWindow(ui, canvas, settings, s.wizard.open);
    // Filled only now because the hint was made before any of these dialogs. A new dialog that the
    // hint should know of belongs in this list.
    for (GameObject* dialog : {s.chooseTracks, s.rate, s.selectMode, s.calibration.page, s.wizard.wizard, s.guide.page,
                               s.joining.panel, s.pauseMenu.menu, s.settingsWindow.window})
        hint.dialogs.emplace_back(dialog);

    // A button of the column opens its dialog in place of any other that is open.
    const Ref<PauseMenu> dialogs(s.pauseMenu.pause);
    // Wraps an opening action so that the other dialogs close before it runs. The other way round,
    // the closing could reach the very dialog just opened. The pause menu is looked up at the
    // press: without one the action still runs, and an empty action is skipped.
    auto alone = [dialogs](std::function<void()> open) {
        return [dialogs, open = std::move(open)] {
            if (PauseMenu* menu = dialogs.Get()) menu->CloseDialogs();
            if (open) open();
        };
    };
    // The closure captures a Ref to the dialog and not `s`, which is gone by the time the button
    // is pressed.
    OnClick(s.buttons.tracks, alone([dialog = Ref<GameObject>(s.chooseTracks)] {
                if (dialog) dialog->SetActive(true);
            }));
    OnClick(s.buttons.calibrate, alone(s.calibration.open));
    OnClick(s.buttons.help, alone(s.guide.open));
    OnClick(s.buttons.settings, alone(s.settingsWindow.open));
    // Not wrapped in `alone`, since this leaves the scene altogether. The scene's own name goes
    // along so that the statistics screen's back button can return here.
    OnClick(s.buttons.regions, [&scene = canvas.GetScene()] { OpenRegionStats(scene.GetApp(), scene.GetName()); });
    // Must follow the building of the calibration page, the guide and the settings window, whose
    // close and open functions it copies.
    WirePauseMenu(*s.pauseMenu.pause, s);
    return s;
}

// Hands the controller the parts it reads and writes. A two-sided switch comes as an off caption,
// an on caption and a toggle, and the pairs must not be swapped: for the flight mode, off is
// `TextStable` and on is `TextAcro`; for the input, off is `TextScreen` and on is `TextJoystick`.
// A slider mostly comes with the text that shows its value.
void WireSettings(SettingsController& settings, const CanvasScreens& s) {
    const SettingsWindowRefs& w = s.settingsWindow;
    settings.TextStable = w.flightMode.offCaption;
    settings.TextAcro = w.flightMode.onCaption;
    settings.ToggleStableAcro = w.flightMode.toggle;
    settings.TextScreen = w.input.offCaption;
    settings.TextJoystick = w.input.onCaption;
    settings.ToggleScreenJoystick = w.input.toggle;
    settings.TextThrottleReturnOff = w.throttleReturn.offCaption;
    settings.TextThrottleReturnOn = w.throttleReturn.onCaption;
    settings.ToggleThrottleReturn = w.throttleReturn.toggle;
    settings.TextThrottleMappingOff = w.centredThrottle.offCaption;
    settings.TextThrottleMappingOn = w.centredThrottle.onCaption;
    settings.ToggleThrottleMapping = w.centredThrottle.toggle;
    settings.TextThrottleTiltStableOff = w.holdHeight.offCaption;
    settings.TextThrottleTiltStableOn = w.holdHeight.onCaption;
    settings.ToggleThrottleTiltStable = w.holdHeight.toggle;
    settings.TextMetric = w.units.offCaption;
    settings.TextImperial = w.units.onCaption;
    settings.ToggleImperialUnits = w.units.toggle;
    settings.TextBotsOff = w.bots.offCaption;
    settings.TextBotsOn = w.bots.onCaption;
    settings.ToggleBotsFillRoom = w.bots.toggle;
    settings.TextMuteOff = w.mute.offCaption;
    settings.TextMuteOn = w.mute.onCaption;
    settings.ToggleMute = w.mute.toggle;
    settings.TextFrameRateOff = w.frameRate.offCaption;
    settings.TextFrameRateOn = w.frameRate.onCaption;
    settings.ToggleFrameRate = w.frameRate.toggle;
    // The readout itself, which sits on the gaming screen; the toggle above is the switch for it
    // in the settings window.
    settings.FrameRateShown = s.frameRate;
    settings.SliderMasterVolume = w.masterVolume.slider;
    settings.TextMasterVolume = w.masterVolume.value;
    settings.SliderMotorsVolume = w.motorsVolume.slider;
    settings.TextMotorsVolume = w.motorsVolume.value;
    settings.SliderEffectsVolume = w.effectsVolume.slider;
    settings.TextEffectsVolume = w.effectsVolume.value;
    settings.SliderThrottle = w.throttle.slider;
    settings.TextThrottle = w.throttle.value;
    // Throttle and mass are the two sliders here that also pass on a unit label.
    settings.TextThrottleUnit = w.throttle.unit;
    settings.SliderPitch = w.pitch.slider;
    settings.TextPitch = w.pitch.value;
    settings.SliderRoll = w.roll.slider;
    settings.TextRoll = w.roll.value;
    settings.SliderYaw = w.yaw.slider;
    settings.TextYaw = w.yaw.value;
    settings.SliderCameraTilt = w.cameraTilt.slider;
    settings.TextCameraTilt = w.cameraTilt.value;
    // The two curve sliders pass on no value text; the controller gets the picture of the curve
    // further down instead.
    settings.SliderCurveKey1 = w.curveCentre.slider;
    settings.SliderCurveKey2 = w.curveEnd.slider;
    settings.SliderMaxDroneTilt = w.maxTilt.slider;
    settings.TextMaxDroneTilt = w.maxTilt.value;
    settings.SliderAngularDragAmount = w.angularDrag.slider;
    settings.TextAngularDragAmount = w.angularDrag.value;
    settings.SliderMass = w.mass.slider;
    settings.TextMass = w.mass.value;
    settings.TextMassUnit = w.mass.unit;
    // The fields are named by stick and axis, the window's parts by what they steer. The left
    // stick is yaw sideways and throttle up and down; the right stick is roll sideways and pitch
    // up and down. Crossing two of these lines would invert the wrong axis.
    settings.Horizontal_Left_Inverted = w.invertYaw;
    settings.Horizontal_Right_Inverted = w.invertRoll;
    settings.Vertical_Left_Inverted = w.invertThrottle;
    settings.Vertical_Right_Inverted = w.invertPitch;
    settings.ImageInputCurve = w.inputCurve;

    // These parts lie outside the settings window, on the button column and the calibration page,
    // which is why this function takes all the screens.
    settings.ControlButton = s.buttons.control;
    settings.CalibrateJoystickButton = s.buttons.calibrate;
    settings.TestJoystickLeft = s.calibration.knobLeft;
    settings.TestJoystickRight = s.calibration.knobRight;
    settings.TestJoystickAnchorLeft = s.calibration.anchorLeft;
    settings.TestJoystickAnchorRight = s.calibration.anchorRight;
}

// Links the controllers to one another, then gives each its screens and its map values. Joining
// and flow hold each other, so both have to exist before either is wired. Several objects go to
// two owners on purpose, and a replaced object must be changed for both.
void WireGame(Game& game, BattleJoining& joining, BattleFlow& flow, CourseChoice& courses, RatePrompt& rate,
              FlyingRange& range, ControlMode& controls, CameraChoice& choice, const CanvasScreens& s,
              const MapObjects& world, const CameraSets& cameras) {
    game.courses = courses;
    game.rate = rate;
    game.range = range;
    joining.flow = flow;
    flow.joining = joining;
    flow.game = game;
    // Keeps the map's order. The battle gets the same list of pads below, so a pad has the same
    // position in both. No entry may be null.
    for (Transform* pad : world.launchPads) game.DroneLaunchingPads.emplace_back(pad->GetGameObject());
    for (GameObject* set : cameras.sets) choice.CamerasSet.emplace_back(set);
    game.camScr = cameras.chase;
    // The same order as the list from which the course dialog was built.
    for (GameObject* course : world.courses) courses.TracksArray.emplace_back(course);
    courses.CancelRace = s.buttons.cancelRace;
    courses.Tracks = s.buttons.tracks;
    game.Gaming = s.gaming;
    game.SelectMode = s.selectMode;
    game.NoSignal = s.notices.noSignal;
    rate.RateObject = s.rate;
    courses.ChooseTracks = s.chooseTracks;
    controls.ControlText = s.buttons.controlText;
    game.SpeedText = s.hud.speed;
    game.HeightText = s.hud.height;
    flow.Ping = s.hud.ping;
    // One label shared by two owners: the course choice and the battle flow both hold it, and each
    // RaceCourse gets its Text as well.
    courses.RaceTime = s.hud.raceTime;
    flow.RaceTime = s.hud.raceTime;
    game.ZeroTheTrottle = s.notices.zeroThrottle;
    range.getBackInRangeText = s.hud.range;
    range.rangeDistance = world.rangeRadius;
    // The sticks go both to the scene controller and to the control mode, which must refer to the
    // same two objects.
    game.LeftScreenJoystick = s.sticks.left;
    game.RightScreenJoystick = s.sticks.right;
    controls.LeftScreenJoystick = s.sticks.left;
    controls.RightScreenJoystick = s.sticks.right;
    joining.maxPlayers = world.maxPlayers;
    joining.SceneForBattle = world.battles;
    // The cast carries the map's number over as it stands, so the map's values must match the
    // enumerators of BattleType.
    flow.battleType = static_cast<BattleFlow::BattleType>(world.battleType);
    flow.battleTimer = world.battleTimer;
    // Joining and the course choice both hold this button.
    joining.JoinTheBattle = s.buttons.joinBattle;
    courses.JoinTheBattle = s.buttons.joinBattle;
    joining.CreatingATeam = s.joining.panel;
    joining.LoadingConnectionScreen = s.joining.loading;
    joining.FailedToConnect = s.joining.failed;
    joining.NickNameScreen = s.joining.nickNameScreen;
    joining.NickName = s.joining.nickName;
    joining.NickNameHelp = s.joining.nickNameHelp;
    joining.NickNameEmpty = s.joining.nickNameEmpty;
    joining.FoundScreen = s.joining.found;
    joining.CirclePlayersCount = s.joining.playersCount;
    joining.RoomPilots = s.joining.roomPilots;
    joining.StartRule = s.joining.startRule;
    // A map may have no centre for its range. The field then stays empty, which avoids following a
    // null pointer here.
    range.CenterOfTheMap = world.rangeCentre ? Ref<GameObject>(world.rangeCentre->GetGameObject()) : Ref<GameObject>();
    // A battle hides what would take the player out of it or move the drone, and gives it all
    // back at its end.
    WireBattle(flow, s.battle, world.launchPads,
               {s.buttons.joinBattle, s.buttons.settings, s.buttons.regions, s.buttons.menu,
                world.courses.empty() ? nullptr : s.buttons.tracks});
    // For the gate counter it is the parent that is passed, so whatever stands around the text
    // goes with it; the lap list is passed as its own object. The counter must therefore have a
    // parent.
    flow.RaceLines = {s.hud.gateCounter->GetGameObject().GetTransform().GetParent()->GetGameObject(),
                      s.hud.lapList->GetGameObject()};
}

}  // namespace

// The steps follow what each one needs. The map comes first because the cameras, the course dialog
// and the wiring all read `world`; then come the screens, the controllers and their wiring; the
// ghost and the replay parts come last, since they attach to finished screens.
void BuildFlyingScene(Scene& scene, const MapData& map, const StringTables& strings) {
    const MapObjects world = BuildMap(scene, map);
    AddLocationAnalytics(scene);

    // Made without components on every map. Its name is part of the fixed structure, so it should
    // stay as it is.
    scene.CreateObject("Ghost drones");
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    // This and the network connection live on objects of their own, outside the canvas, and are
    // linked to the controllers further down, once those exist.
    auto& commandInput = scene.CreateObject("Command Input").AddComponent<DroneCommandInput>();
    auto& networkConnect = scene.CreateObject("Network Connect").AddComponent<NetworkConnect>();
    const CameraSets cameras = BuildCameraSets(scene, world);

    GameObject& canvasObject = scene.CreateObject("Canvas");
    UiBuilder ui(scene, strings);
    // Declared outside the block because the wiring after it needs them. Both are set inside it,
    // so neither is null afterwards.
    SettingsController* settings = nullptr;
    RuntimeStrings* table = nullptr;
    CanvasScreens screens;
    {
        // The interface wakes up, and is laid out, before the scene controller sees it.
        Scene::ConstructionScope layout(scene);
        canvasObject.AddComponent<Canvas>();
        // Anchors from corner to corner with no offset, so the canvas fills its whole area.
        canvasObject.AddComponent<RectTransform>().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0});
        // One table serves the whole canvas: the same pointer goes to the race, the battle,
        // joining, the control mode, the crash notice and the replay parts.
        table = &canvasObject.AddComponent<RuntimeStrings>();
        table->English = strings.English;
        table->Indonesian = strings.Indonesian;
        table->Portuguese = strings.Portuguese;
        table->Russian = strings.Russian;
        // Added before the screens, because the calibration page and the settings window are built
        // with it. Its own fields can only be filled after they exist, hence the separate
        // WireSettings step.
        settings = &canvasObject.AddComponent<SettingsController>();
        screens = BuildScreens(ui, canvasObject, *settings, world);
        WireSettings(*settings, screens);
    }

    // The scene controller and its neighbours join the canvas after its screens and wake up with
    // the scene, once everything is in place; the buttons above look them up when pressed. The
    // battle's two come before the controller: they hear the room service first, and the drone the
    // controller makes at its wake-up is already seated for free flight.
    auto& joining = canvasObject.AddComponent<BattleJoining>();
    auto& flow = canvasObject.AddComponent<BattleFlow>();
    auto& game = canvasObject.AddComponent<Game>();
    auto& range = canvasObject.AddComponent<FlyingRange>();
    auto& padHolder = canvasObject.AddComponent<PadHolder>();
    auto& controls = canvasObject.AddComponent<ControlMode>();
    auto& cameraChoice = canvasObject.AddComponent<CameraChoice>();
    auto& crash = canvasObject.AddComponent<CrashCountdown>();
    auto& crashNotice = canvasObject.AddComponent<CrashNotice>();
    auto& courses = canvasObject.AddComponent<CourseChoice>();
    auto& rate = canvasObject.AddComponent<RatePrompt>();
    WireRace(canvasObject.AddComponent<RaceFlow>(), game, joining, flow, courses, screens, world, map.name, table);
    game.Settings = settings;
    game.padHolder = padHolder;
    game.controls = controls;
    game.cameras = cameraChoice;
    game.crash = crash;
    // The crash countdown, the pad holder and the command input each refer back to the controller
    // that refers to them, so all are created before any of these fields is set.
    crash.game = game;
    padHolder.game = game;
    // The settings controller has already woken up with the screens, so its wake-up can't count on
    // this field or the two after it.
    settings->pilot = game;
    settings->padHold = padHolder;
    settings->pilotInput = commandInput;
    game.droneCommandInput = commandInput;
    joining.networkConnect = networkConnect;
    // The folder that RegisterGame stored in the app, so bot games read the same maps and drones
    // as this one.
    joining.botContent = RegisteredContentDir(scene.GetApp());
    commandInput.pilot = game;
    WireGame(game, joining, flow, courses, rate, range, controls, cameraChoice, screens, world, cameras);
    joining.mapName = map.name;
    controls.runtimeStrings = table;
    flow.runtimeStrings = table;
    crashNotice.countdown = crash;
    crashNotice.range = range;
    crashNotice.notice = screens.hud.crashNotice;
    crashNotice.strings = table;
    joining.runtimeStrings = table;
    // A course without a RaceCourse is passed over. All the others get the same labels, since the
    // screen has just one set.
    for (GameObject* course : world.courses) {
        if (auto* race = course->GetComponent<RaceCourse>()) {
            race->raceTime = screens.hud.raceTime->GetComponent<Text>();
            race->gateCounter = screens.hud.gateCounter;
            race->splitText = screens.hud.split;
            race->lapList = screens.hud.lapList;
            // Whichever drone the player flies, racing or acro, its laps go under its name.
            race->droneName.clear();
            // The course gets finished words and not the table: they are picked once, in the
            // device's language, while the scene is being built.
            race->lapWord = Word(scene, strings, Str::Lap);
            race->bestWord = Word(scene, strings, Str::Best);
            race->gateWord = Word(scene, strings, Str::Gate);
        }
    }
    // The best lap of the open course, flown again beside the racer.
    auto& ghost = scene.CreateObject("Lap Ghost").AddComponent<LapGhost>();
    // Beside the lap time, on its left: the pilot of a shared lap.
    ghost.pilotLabel = &ui.Label(ui.Element("Ghost Pilot", *screens.hud.raceTime, {0, 0}, {0.3f, 1}, {8, 0}, {-8, 0}),
                                 "", 20, TextAnchor::MiddleLeft);
    ghost.pilotFormat = Word(scene, strings, Str::GhostOf);
    // Filled by position, so the order must match the struct's fields. The fifth value is the
    // parent of the menu button, and the empty list at the end is filled by the loop below.
    ReplayPartsWiring replays{
        &game, &flow, table, map.name, &screens.buttons.menu->GetTransform().GetParent()->GetGameObject(), {}};
    const ButtonColumnRefs& b = screens.buttons;
    // Two objects are looked up by name because no builder struct holds them here. The menu button
    // is left out, so it isn't hidden along with the rest.
    for (GameObject* o : {scene.Find("Camera Button"), scene.Find("Keyboard Hint"), b.control, b.settings, b.tracks,
                          b.cancelRace, b.joinBattle, b.help, b.calibrate, b.regions})
        replays.hiddenWhileWatching.push_back(o);
    // Comes last because it needs the finished list.
    AddReplayParts(ui, canvasObject, replays);
}

}  // namespace qd
