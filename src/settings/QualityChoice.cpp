/*
 * Marks one of three buttons as chosen, following the stored level. Choose writes the store first
 * and Refresh reads it back.
 */
#include "settings/QualityChoice.h"

#include "platform/core/App.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/GraphicsQuality.h"

namespace qd {

namespace {

constexpr Color kChosen{0.22f, 0.42f, 0.62f, 1.0f};
constexpr Color kOther{0.1f, 0.12f, 0.16f, 0.75f};

}  // namespace

void QualityChoice::OnEnable() { Refresh(); }

void QualityChoice::Choose(RenderQuality quality) {
    GraphicsQuality::Store(GetApp().GetPreferences(), quality);
    Refresh();
}

void QualityChoice::Refresh() {
    // Before the first start has measured the machine nothing is stored: no button stands out.
    const auto stored = GraphicsQuality::Stored(GetApp().GetPreferences());
    // The level's number is the button's index, so buttons and captions must stand in the order of
    // RenderQuality. With -1 no index matches.
    const int chosen = stored ? static_cast<int>(*stored) : -1;
    for (int i = 0; i < 3; ++i) {
        const bool on = i == chosen;
        if (Image* b = buttons[static_cast<std::size_t>(i)].Get()) b->color = on ? kChosen : kOther;
        if (Text* t = captions[static_cast<std::size_t>(i)].Get())
            t->fontStyle = on ? FontStyle::Bold : FontStyle::Normal;
    }
}

}  // namespace qd
