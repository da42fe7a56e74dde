/*
 * Holds a label's string, style, size and alignment on top of the colour and pointer catching
 * inherited from Graphic, so a label catches pointers by default.
 */
#pragma once

#include <string>

#include "platform/ui/FontStyle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace qd {

// A label drawn in its element's rect.
class Text : public Graphic {
public:
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

}  // namespace qd
