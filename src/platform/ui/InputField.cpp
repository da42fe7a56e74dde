/*
 * Edits a UTF-8 string at its end, on behalf of code or the player, without splitting a character.
 * Player edits and clicks need an interactable field; code does not. Focus starts with a click and
 * ends with the edit or on disabling.
 */
#include "platform/ui/InputField.h"

#include <cstddef>

namespace qd {

namespace {

// UTF-8 bytes after the first of a character have the top bits 10.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

void DropLastCodePoint(std::string& s) {
    while (!s.empty() && IsContinuation(s.back())) s.pop_back();
    if (!s.empty()) s.pop_back();
}

// Keeps whole code points only, so a cut never leaves half a character behind.
void CutTo(std::string& s, int limit) {
    if (limit <= 0) return;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Limit 2 on "aéb" stops at byte 3, where b starts, and keeps "aé".
        if (seen == static_cast<std::size_t>(limit)) {
            s.resize(i);
            return;
        }
        ++seen;
    }
}

}  // namespace

void InputField::SetTextWithoutNotify(std::string text) {
    CutTo(text, characterLimit);
    text_ = std::move(text);
}

void InputField::PlayerType(std::string typed) {
    if (!IsInteractable()) return;
    std::string next = text_;
    for (std::size_t i = 0; i < typed.size();) {
        if (typed[i] == '\b') {
            DropLastCodePoint(next);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < typed.size() && IsContinuation(typed[end])) ++end;
        // Tested per character, so a deletion makes room: limit 3, "abc" and typed "\bd" give
        // "abd".
        if (characterLimit <= 0 || CodePoints(next) < static_cast<std::size_t>(characterLimit))
            next.append(typed, i, end - i);
        i = end;
    }
    // Only the end result counts: typing "x\b" with room to spare notifies nobody.
    if (next == text_) return;
    text_ = std::move(next);
    if (onValueChanged) onValueChanged(text_);
}

void InputField::PlayerEndEdit() {
    if (!IsInteractable()) return;
    focused_ = false;
    if (onEndEdit) onEndEdit(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDisable() { focused_ = false; }

}  // namespace qd
