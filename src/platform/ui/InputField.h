#pragma once

#include <functional>
#include <string>

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace qd {

// A one-line text box. Text is UTF-8; the character limit counts code points, 0 is no limit.
class InputField : public Selectable, public IPointerClickHandler {
public:
    int characterLimit = 0;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    const std::string& GetText() const { return text_; }
    // From code: cut to the character limit, never calls a handler.
    void SetTextWithoutNotify(std::string text);
    // The player types `typed` at the end of the text; each '\b' deletes the character before
    // it. What goes past the character limit is dropped. Calls onValueChanged if the text
    // changed. Ignored while the field is not interactable.
    void PlayerType(std::string typed);
    // The player finishes editing (Enter, or focus moving away): calls onEndEdit.
    void PlayerEndEdit();

    // A click gives the field the keyboard until editing ends.
    bool IsFocused() const { return focused_; }
    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override;

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace qd
