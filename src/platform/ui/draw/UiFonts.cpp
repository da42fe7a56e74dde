#include "platform/ui/draw/UiFonts.h"

#include <imgui.h>

#include <fstream>
#include <iterator>

#include "platform/ui/TextPicture.h"

namespace qd {

namespace {

// Latin-1, Latin Extended-A and -B (Portuguese, Indonesian), Cyrillic with its supplement
// (Russian), general punctuation (dashes, quotes, ellipsis) and currency signs.
constexpr ImWchar kRanges[] = {0x0020, 0x024F, 0x0400, 0x052F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const std::vector<float>& UiFonts::Sizes() {
    // About 1.45 apart: a label drawn between two sizes is scaled by at most that much, and the
    // atlas stays small enough to bake in a few tens of milliseconds.
    static const std::vector<float> sizes{14.0f, 20.0f, 29.0f, 42.0f, 62.0f};
    return sizes;
}

float UiFonts::LargestSharp() { return Sizes().back() * 1.1f; }

bool UiFonts::Load(std::string& error) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    regularBytes_ = ReadFile(TextPicture::FontFile(false));
    boldBytes_ = ReadFile(TextPicture::FontFile(true));
    if (regularBytes_.empty() || boldBytes_.empty()) {
        error = "cannot read the fonts " + TextPicture::FontFile(false).string() + " and " +
                TextPicture::FontFile(true).string();
        regular_ = bold_ = {atlas.AddFontDefault()};
        return false;
    }
    auto add = [&](std::vector<unsigned char>& bytes, float size) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        // Sub-pixel placement matters for small labels only; large glyphs keep the atlas small.
        config.OversampleH = size <= 30.0f ? 2 : 1;
        config.OversampleV = 1;
        return atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), size, &config, kRanges);
    };
    for (float size : Sizes()) {
        regular_.push_back(add(regularBytes_, size));
        bold_.push_back(add(boldBytes_, size));
    }
    return true;
}

ImFont* UiFonts::Pick(bool bold, float pixels) const {
    const std::vector<ImFont*>& faces = bold ? bold_ : regular_;
    if (faces.empty()) return nullptr;
    // A face at most a tenth smaller than wanted is scaled up, which barely softens it;
    // otherwise the next larger face is scaled down.
    for (ImFont* face : faces) {
        if (face && face->FontSize >= pixels * 0.9f) return face;
    }
    return faces.back();
}

}  // namespace qd
