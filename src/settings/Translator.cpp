/*
 * Puts the text for the device's language on its own object's label, once, at the start.
 */
#include "settings/Translator.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "settings/TranslatorOffline.h"

namespace qd {

void Translator::Start() {
    Output = GetGameObject().GetComponent<Text>();
    std::string text = PickLanguage(GetApp().GetDevice().Language(), English, Indonesian, Portuguese, Russian);
    // Each four-character tag becomes one newline, so the search goes on one place further.
    for (std::size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1)) {
        text.replace(at, 4, "\n");
    }
    if (Text* label = Output.Get()) label->SetText(std::move(text));
}

}  // namespace qd
