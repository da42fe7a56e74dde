/*
 * Picks the text for the device language at Start, turns each "<br>" into a newline and hands the
 * result to the Text on the same object, if there is one.
 */
#include "i18n/Translator.h"

#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace qd {

void Translator::Start() {
    Output = GetGameObject().GetComponent<Text>();
    const std::string& authored =
        PickLanguage(GetApp().GetDevice().Language(), English, Indonesian, Portuguese, Russian);
    std::string text;
    // Four characters become one, so the result never outgrows this.
    text.reserve(authored.size());
    std::size_t from = 0;
    for (std::size_t at = authored.find("<br>"); at != std::string::npos; at = authored.find("<br>", from)) {
        // For "Up<br>down", `at` is 2: "Up" and a newline go in, and `from` moves to 6.
        text.append(authored, from, at - from).push_back('\n');
        from = at + 4;
    }
    // The rest after the last mark, or the whole text when it has none.
    text.append(authored, from, std::string::npos);
    if (Text* label = Output.Get()) label->SetText(std::move(text));
}

}  // namespace qd
