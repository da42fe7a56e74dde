/*
 * Builds a centred panel with a question and two buttons: the left one runs Rate on the canvas's
 * RatePrompt and then hides the panel, the right one only hides it.
 */
#include "content/screens/RatePromptBuilder.h"

#include "content/screens/GameAction.h"
#include "content/screens/UiBuilder.h"
#include "platform/ui/Image.h"
#include "scene/RatePrompt.h"

namespace qd {

GameObject& BuildRatePrompt(UiBuilder& ui, GameObject& canvas) {
    GameObject& rate = ui.Anchored("RateObject", canvas, {0.5f, 0.5f}, {0, 0}, {620, 260});
    ui.Panel(rate, kPanel);
    ui.Translated(ui.Element("Rate Question", rate, {0, 0.4f}, {1, 1}, {0, 0}, {-40, 0}), Str::RateQuestion, 28);
    // The click handlers outlive this function, so they hold a Ref and test it before each use
    // instead of keeping the local reference.
    Ref<GameObject> rateRef(rate);
    GameObject& rateButton = ui.Element("Rate Button", rate, {0.25f, 0}, {0.25f, 0}, {0, 24}, {240, 60}, {0.5f, 0});
    ui.ButtonWith(rateButton,
                  [rateNow = OnCanvas<RatePrompt>(Ref<GameObject>(canvas), [](RatePrompt& r) { r.Rate(); }), rateRef] {
                      rateNow();
                      if (rateRef) rateRef->SetActive(false);
                  });
    ui.Caption(rateButton, Str::Rate, 26);
    GameObject& later = ui.Element("Later Button", rate, {0.75f, 0}, {0.75f, 0}, {0, 24}, {240, 60}, {0.5f, 0});
    ui.ButtonWith(later, [rateRef] {
        if (rateRef) rateRef->SetActive(false);
    });
    ui.Caption(later, Str::Later, 26);
    rate.SetActive(false);
    return rate;
}

}  // namespace qd
