/*
 * Builds the help page and registers it with a GuidePages component that it adds to the canvas.
 * Opening goes through that component by the page's number, while closing hides the page directly.
 * The page's own button and the returned `close` run the same function.
 */
#include "content/screens/GuideBuilder.h"

#include "content/screens/KeyListBuilder.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "settings/GuidePages.h"

namespace qd {

GuideRefs BuildGuide(UiBuilder& ui, GameObject& canvas) {
    auto& starter = canvas.AddComponent<GuidePages>();
    GameObject& guide = ui.Anchored("Guide 0", canvas, {0.5f, 0.5f}, {0, 0}, {680, 540});
    ui.Panel(guide, kPanel);
    ui.Translated(ui.Element("Guide Text", guide, {0, 1}, {1, 1}, {0, -16}, {-40, 110}, {0.5f, 1}), Str::HowToFly, 20);
    ui.Translated(ui.Element("Keys Title", guide, {0, 1}, {1, 1}, {0, -140}, {-40, 36}, {0.5f, 1}), Str::KeysGuideTitle,
                  24)
        .fontStyle = FontStyle::Bold;
    GameObject& keys = ui.Element("Guide Keys", guide, {0, 1}, {1, 1}, {0, -180}, {-40, 120}, {0.5f, 1});
    BuildKeyList(ui, keys, canvas, {0, 0}, {1, 1}, 22);
    ui.Translated(ui.Element("Escape Help", guide, {0, 1}, {1, 1}, {0, -310}, {-40, 34}, {0.5f, 1}), Str::EscapeForMenu,
                  20);
    ui.Translated(ui.Element("Battle Help", guide, {0, 1}, {1, 1}, {0, -350}, {-40, 80}, {0.5f, 1}), Str::BattleHelp,
                  18);
    const Ref<GameObject> guideRef(guide);
    GuideRefs out;
    // The Ref is tested on each call because the button and the caller both keep this function,
    // and the caller may use it after the page is gone.
    out.close = [guideRef] {
        if (guideRef) guideRef->SetActive(false);
    };
    GameObject& closeGuide = ui.Element("Close Guide", guide, {0.5f, 0}, {0.5f, 0}, {0, 20}, {220, 54}, {0.5f, 0});
    ui.ButtonWith(closeGuide, out.close);
    ui.Caption(closeGuide, Str::Close, 22);
    guide.SetActive(false);
    // The first page given to the new component, so it has number 0, which `open` passes to
    // EnableGuide. A page put in before it would shift that number.
    starter.Guides.emplace_back(guide);

    out.starter = &starter;
    out.page = &guide;
    out.open = [starterRef = Ref<GuidePages>(starter)] {
        if (starterRef) starterRef->EnableGuide(0);
    };
    return out;
}

}  // namespace qd
