#include "content/screens/GuideBuilder.h"

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "settings/Starter.h"

namespace qd {

GuideRefs BuildGuide(UiBuilder& ui, GameObject& canvas) {
    auto& starter = canvas.AddComponent<Starter>();
    GameObject& guide = ui.Anchored("Guide 0", canvas, {0.5f, 0.5f}, {0, 0}, {760, 260});
    ui.Panel(guide, kPanel);
    ui.Translated(ui.Element("Guide Text", guide, {0, 0.3f}, {1, 1}, {0, 0}, {-40, 0}), Str::HowToFly, 22);
    Ref<GameObject> guideRef(guide);
    GameObject& closeGuide = ui.Element("Close Guide", guide, {0.5f, 0}, {0.5f, 0}, {0, 16}, {200, 54}, {0.5f, 0});
    ui.ButtonWith(closeGuide, [guideRef] {
        if (guideRef) guideRef->SetActive(false);
    });
    ui.Caption(closeGuide, Str::Close, 22);
    guide.SetActive(false);
    starter.Guides.emplace_back(guide);

    GuideRefs out;
    out.starter = &starter;
    out.open = [starterRef = Ref<Starter>(starter)] {
        if (starterRef) starterRef->EnableGuide(0);
    };
    return out;
}

}  // namespace qd
