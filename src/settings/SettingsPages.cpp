/*
 * Show sets the page, tab colour and caption of every entry on each call, so nothing depends on
 * what was in front before; OnEnable runs it ahead of onOpen.
 */
#include "settings/SettingsPages.h"

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

constexpr Color kShownTab{0.15f, 0.34f, 0.5f, 1.0f};
constexpr Color kOtherTab{0.16f, 0.19f, 0.24f, 1.0f};

}  // namespace

void SettingsPages::OnEnable() {
    // The page last looked at stays in front when the window opens again.
    Show(shown_);
    if (onOpen) onOpen();
}

void SettingsPages::Show(std::size_t index) {
    // An index past the end, or an empty list, changes nothing, and shown_ keeps its value.
    if (index >= pages.size()) return;
    shown_ = index;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool shown = i == index;
        if (GameObject* page = pages[i].page.Get()) page->SetActive(shown);
        if (Image* tab = pages[i].tab.Get()) tab->color = shown ? kShownTab : kOtherTab;
        if (Text* caption = pages[i].caption.Get()) caption->fontStyle = shown ? FontStyle::Bold : FontStyle::Normal;
    }
}

}  // namespace qd
