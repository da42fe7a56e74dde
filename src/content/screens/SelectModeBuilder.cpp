#include "content/screens/SelectModeBuilder.h"

#include "content/screens/GameAction.h"
#include "content/screens/OrientationLayout.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scene/ControlMode.h"

namespace qd {

GameObject& BuildSelectMode(UiBuilder& ui, GameObject& canvas) {
    const Ref<GameObject> canvasRef(canvas);
    // Landscape: low between the two sticks, clear of the instruments, the buttons and the sticks'
    // captions, which are what the player compares while trying the layouts. A portrait screen
    // is narrower than the card, and the keys' hint sits just under it there.
    GameObject& selectMode = ui.Element("SelectMode", canvas, {0.5f, 0}, {0.5f, 0}, {0, 20}, {600, 280}, {0.5f, 0});
    ui.Panel(selectMode, kPanel);
    OrientationLayout::Of(canvas).Add(*selectMode.GetComponent<RectTransform>(),
                                      {{0.5f, 0}, {0.5f, 0}, {0, 20}, {600, 280}, {0.5f, 0}},
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {700, 300}});
    ui.Translated(ui.Element("SelectMode Title", selectMode, {0, 1}, {1, 1}, {0, -16}, {-40, 50}, {0.5f, 1}),
                  Str::SelectModeTitle, 32);
    ui.Translated(ui.Element("SelectMode Body", selectMode, {0, 0.35f}, {1, 0.8f}, {0, 0}, {-40, 0}),
                  Str::SelectModeBody, 22);
    GameObject& next = ui.Element("Next Layout", selectMode, {0.3f, 0}, {0.3f, 0}, {0, 24}, {300, 60}, {0.5f, 0});
    ui.ButtonWith(next, OnCanvas<ControlMode>(canvasRef, [](ControlMode& m) { m.ControlVoid(1); }));
    ui.Caption(next, Str::NextLayout, 24);
    Ref<GameObject> selectRef(selectMode);
    GameObject& ok = ui.Element("SelectMode OK", selectMode, {0.75f, 0}, {0.75f, 0}, {0, 24}, {200, 60}, {0.5f, 0});
    ui.ButtonWith(ok, [selectRef, canvasRef] {
        if (selectRef) selectRef->SetActive(false);
        // A new player then answers the wizard's few questions.
        if (canvasRef)
            if (Transform* w = canvasRef->GetTransform().Find("Setup Wizard")) w->GetGameObject().SetActive(true);
    });
    ui.Caption(ok, Str::Ok, 24);
    selectMode.SetActive(false);
    return selectMode;
}

}  // namespace qd
