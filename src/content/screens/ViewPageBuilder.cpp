/*
 * Lays out one row at the top of the page, with the caption on the left and three buttons on the
 * right, whose presses go to a QualityChoice on the row. The component is added before the buttons
 * so that the loop can give each press its reference and fill its button and caption slots.
 */
#include "content/screens/ViewPageBuilder.h"

#include <string>

#include "content/screens/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "settings/QualityChoice.h"

namespace qd {

void BuildViewPage(UiBuilder& ui, GameObject& page) {
    GameObject& row = ui.Element("Quality", page, {0, 1}, {1, 1}, {0, 0}, {0, 28}, {0.5f, 1});
    ui.Translated(ui.Element("Quality Caption", row, {0, 0}, {0.46f, 1}, {0, 0}, {0, 0}), Str::GraphicsQuality, 18,
                  TextAnchor::MiddleRight);
    auto& choice = row.AddComponent<QualityChoice>();
    const Ref<QualityChoice> choiceRef(choice);
    constexpr Str kLevels[] = {Str::QualityLow, Str::QualityMedium, Str::QualityHigh};
    for (int i = 0; i < 3; ++i) {
        // Each button starts 0.175 of the row after the last and is 0.16 wide: 0.48, 0.655 and
        // 0.83, so the third ends at 0.99, inside the row.
        const float from = 0.48f + 0.175f * static_cast<float>(i);
        GameObject& button =
            ui.Element("Quality " + std::to_string(i), row, {from, 0}, {from + 0.16f, 1}, {0, 0}, {0, 0});
        // The index serves as the RenderQuality value too, so kLevels has to keep that enum's
        // order.
        const auto level = static_cast<RenderQuality>(i);
        ui.ButtonWith(button, [choiceRef, level] {
            if (choiceRef) choiceRef->Choose(level);
        });
        choice.buttons[static_cast<std::size_t>(i)] = *button.GetComponent<Image>();
        choice.captions[static_cast<std::size_t>(i)] = ui.Caption(button, kLevels[i], 17);
    }
}

}  // namespace qd
