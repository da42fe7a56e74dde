#include "content/screens/ButtonColumnBuilder.h"

#include <functional>
#include <utility>

#include "battle/BattleJoining.h"
#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"
#include "scene/CameraChoice.h"
#include "scene/ControlMode.h"
#include "scene/CourseChoice.h"
#include "ui/MapOpener.h"

namespace qd {

ButtonColumnRefs BuildButtonColumn(UiBuilder& ui, GameObject& screen, GameObject& canvasObject) {
    ButtonColumnRefs out;
    const Ref<GameObject> canvas(canvasObject);
    // Seven slots end above the right stick's caption; the eighth, calibration, shows only with
    // a gamepad, when the on-screen sticks are hidden.
    float y = -20.0f;
    auto slot = [&](const char* name) -> GameObject& {
        GameObject& b = ui.Anchored(name, screen, {1, 1}, {-20, y}, {220, 42});
        y -= 48.0f;
        return b;
    };
    auto button = [&](const char* name, Str caption, std::function<void()> action) -> GameObject& {
        GameObject& b = slot(name);
        ui.ButtonWith(b, std::move(action));
        ui.Caption(b, caption, 20);
        return b;
    };
    button("Camera Button", Str::Camera, OnCanvas<CameraChoice>(canvas, [](CameraChoice& c) { c.ChangeCamera(); }));
    // Its caption is the scene controller's control label, not a translated one.
    GameObject& control = slot("Control Button");
    ui.ButtonWith(control, OnCanvas<ControlMode>(canvas, [](ControlMode& m) { m.ControlVoid(1); }));
    out.controlText = &ui.Label(ui.Element("ControlText", control, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 20);
    out.control = &control;
    out.settings = &button("Settings Button", Str::Settings, {});
    out.tracks = &button("Tracks", Str::Race, {});
    out.tracks->SetActive(false);
    // Joining a battle and cancelling a race share a slot: the game shows the one or the other.
    const float shared = y;
    out.cancelRace =
        &button("CancelRace", Str::CancelRace, OnCanvas<CourseChoice>(canvas, [](CourseChoice& c) { c.StopRace(); }));
    out.cancelRace->SetActive(false);
    GameObject& join = ui.Anchored("JoinTheBattle", screen, {1, 1}, {-20, shared}, {220, 42});
    ui.ButtonWith(join, OnCanvas<BattleJoining>(canvas, [](BattleJoining& j) { j.JoinTheBattleButton(); }));
    join.GetComponent<Image>()->color = {0.1f, 0.3f, 0.6f, 0.9f};
    ui.Caption(join, Str::JoinBattle, 20);
    join.SetActive(false);
    out.joinBattle = &join;
    out.help = &button("Help Button", Str::Help, {});
    out.regions = &button("Regions Button", Str::Regions, {});
    out.calibrate = &button("Calibrate Gamepad", Str::Calibrate, {});
    out.calibrate->SetActive(false);
    // Beside the column's head, where it never meets the right stick's caption below.
    GameObject& menu = ui.Anchored("Menu Button", screen, {1, 1}, {-250, -20}, {120, 42});
    ui.ButtonWith(menu, OnGame(canvas, [](Game& g) { g.LoadLevel(MapOpener::kMenuScene); }));
    ui.Caption(menu, Str::Menu, 20);
    out.menu = &menu;
    return out;
}

}  // namespace qd
