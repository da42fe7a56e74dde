/*
 * Lays out five question pages under one hidden screen and wires their controls to a single
 * StartSetup component on that screen. Toggles and sliders call a StartSetup handler on each
 * change; a Next button hides its own page and hands the following page's index to
 * StartSetup::Next. The three choices on the last page store their answer, hide the wizard and
 * send the game back to the drones. The returned open function resets which page shows, but not
 * the answers.
 */
#include "content/screens/SetupWizardBuilder.h"

#include <string>

#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "settings/StartSetup.h"

namespace qd {

SetupWizardRefs BuildSetupWizard(UiBuilder& ui, GameObject& canvas) {
    GameObject& wizard = ui.Screen("Setup Wizard", canvas, false);
    ui.Panel(wizard, {0, 0, 0, 0.35f});
    auto& setup = wizard.AddComponent<StartSetup>();
    // The callbacks outlive this function, so they hold Refs by value and test them before use.
    // The helper lambdas may capture by reference because they are called only in here.
    Ref<GameObject> wizardRef(wizard);
    Ref<StartSetup> setupRef(setup);
    auto page = [&](int index, Str title, Str help) -> GameObject& {
        GameObject& p = ui.Anchored("Wizard Page " + std::to_string(index), wizard, {0.5f, 0.5f}, {0, 0}, {720, 360});
        ui.Panel(p, kPanel);
        ui.Translated(ui.Element("Title", p, {0, 1}, {1, 1}, {0, -16}, {-40, 46}, {0.5f, 1}), title, 32);
        ui.Translated(ui.Element("Help", p, {0, 1}, {1, 1}, {0, -70}, {-40, 80}, {0.5f, 1}), help, 20);
        p.SetActive(index == 0);
        // A page's index, its position in Screens and the number given to nextButton must agree,
        // so the pages are built in order from 0.
        setup.Screens.emplace_back(p);
        return p;
    };
    auto nextButton = [&](GameObject& p, int to) {
        GameObject& b = ui.Element("Next", p, {1, 0}, {1, 0}, {-20, 20}, {200, 56}, {1, 0});
        Ref<GameObject> pageRef(p);
        ui.ButtonWith(b, [pageRef, setupRef, to] {
            if (pageRef) pageRef->SetActive(false);
            if (setupRef) setupRef->Next(to);
        });
        ui.Caption(b, Str::Next, 24);
    };
    auto pair = [&](GameObject& p, Str offText, Str onText, Ref<Text>& offLabel, Ref<Text>& onLabel,
                    void (StartSetup::*handler)()) -> Toggle& {
        offLabel = ui.Translated(ui.Element("Off", p, {0.1f, 0.3f}, {0.42f, 0.5f}, {0, 0}, {0, 0}), offText, 24,
                                 TextAnchor::MiddleRight);
        GameObject& t = ui.Element("Toggle", p, {0.45f, 0.3f}, {0.55f, 0.5f}, {0, 0}, {0, 0});
        ui.Panel(t, {0.3f, 0.3f, 0.3f, 1});
        onLabel = ui.Translated(ui.Element("On", p, {0.58f, 0.3f}, {0.9f, 0.5f}, {0, 0}, {0, 0}), onText, 24,
                                TextAnchor::MiddleLeft);
        auto& toggle = t.AddComponent<Toggle>();
        // The new state is dropped because the handlers take no argument: it has to be read from
        // the toggle itself, which the caller stores in setup.
        toggle.onValueChanged = [setupRef, handler](bool) {
            if (setupRef) ((*setupRef).*handler)();
        };
        return toggle;
    };
    auto slider = [&](GameObject& p, float low, float high, Ref<Text>& value,
                      void (StartSetup::*handler)()) -> Slider& {
        GameObject& o = ui.Element("Slider", p, {0.1f, 0.33f}, {0.75f, 0.45f}, {0, 0}, {0, 0});
        ui.Panel(o, {0.3f, 0.3f, 0.3f, 1});
        auto& answer = o.AddComponent<Slider>();
        answer.minValue = low;
        answer.maxValue = high;
        answer.onValueChanged = [setupRef, handler](float) {
            if (setupRef) ((*setupRef).*handler)();
        };
        value = ui.Label(ui.Element("Value", p, {0.78f, 0.3f}, {0.95f, 0.48f}, {0, 0}, {0, 0}), "", 26);
        return answer;
    };
    GameObject& mode = page(0, Str::FlightMode, Str::FlightModeHelp);
    setup.ToggleStableAcro =
        pair(mode, Str::Stable, Str::Acro, setup.TextStableAcro_off, setup.TextStableAcro_on, &StartSetup::StableAcro);
    nextButton(mode, 1);
    GameObject& height = page(1, Str::HoldHeight, Str::HoldHeightHelp);
    setup.ToggleKeepHeight =
        pair(height, Str::Off, Str::On, setup.TextKeepHeight_off, setup.TextKeepHeight_on, &StartSetup::KeepHeight);
    nextButton(height, 2);
    GameObject& thrust = page(2, Str::Thrust, Str::ThrustHelp);
    setup.SliderThrust = slider(thrust, 0.5f, 6.0f, setup.TextThrustValue, &StartSetup::SetThrust);
    nextButton(thrust, 3);
    GameObject& rotation = page(3, Str::Rotation, Str::RotationHelp);
    setup.SliderRotation = slider(rotation, 0.2f, 3.0f, setup.TextRotationValue, &StartSetup::SetRotation);
    nextButton(rotation, 4);
    GameObject& stick = page(4, Str::ThrottleStick, Str::ThrottleStick);
    const Str choices[] = {Str::FullRange, Str::Centred, Str::CentredSpring};
    const auto returnToPad = OnGame(Ref<GameObject>(canvas), [](Game& g) { g.ReturnToDrones(); });
    for (int i = 0; i < 3; ++i) {
        // The buttons hang from the page's top edge, 62 apart and 54 high, which leaves 8 between
        // them: their tops are at -140, -202 and -264, and the last ends 318 down a page of 360.
        GameObject& b = ui.Element("Choice " + std::to_string(i), stick, {0.5f, 1}, {0.5f, 1},
                                   {0, -140.0f - 62.0f * static_cast<float>(i)}, {640, 54}, {0.5f, 1});
        // Choosing the stick ends the wizard; the drone takes the answers on the pad at once.
        ui.ButtonWith(b, [setupRef, wizardRef, returnToPad, i] {
            // The index into choices is itself the answer, so reordering that array changes what
            // SetJoysticks receives. It is stored before returnToPad runs.
            if (setupRef) setupRef->SetJoysticks(i);
            if (wizardRef) wizardRef->SetActive(false);
            returnToPad();
        });
        ui.Caption(b, choices[i], 20);
    }

    SetupWizardRefs out;
    out.wizard = &wizard;
    out.setup = &setup;
    // Reopening starts from the first page again.
    out.open = [wizardRef] {
        GameObject* w = wizardRef.Get();
        if (!w) return;
        // Hiding first keeps the page switch out of sight and makes the final SetActive a real
        // change even if the wizard was already open.
        w->SetActive(false);
        for (Transform* child : w->GetTransform().Children()) {
            const std::string& name = child->GetGameObject().GetName();
            // With position 0, rfind can match only at the start, so this is a prefix test:
            // "Wizard Page 3" is switched off, while a child with another name keeps its state.
            if (name.rfind("Wizard Page ", 0) == 0) child->GetGameObject().SetActive(name == "Wizard Page 0");
        }
        w->SetActive(true);
    };
    return out;
}

}  // namespace qd
