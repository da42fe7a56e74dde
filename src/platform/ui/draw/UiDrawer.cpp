#include "platform/ui/draw/UiDrawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextPicture.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WorldCanvas.h"
#include "platform/ui/WorldRect.h"

namespace qd {

namespace {

constexpr float kPi = 3.14159265358979f;
// How controls that the player cannot operate right now look: greyed and half transparent.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kAccent{0.32f, 0.68f, 1.0f, 1.0f};
constexpr Color kHandle{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kBox{0.08f, 0.09f, 0.11f, 0.9f};

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

ImU32 Packed(Color c) {
    auto byte = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

ImTextureID TextureId(unsigned int name) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name)); }

// A screen rect's corners mapped onto a part of a texture; texture v runs up like screen y.
struct UvMap {
    Rect screen;
    Vector2 uvMin{0.0f, 0.0f};
    Vector2 uvMax{1.0f, 1.0f};

    ImVec2 At(Vector2 p) const {
        const float tx = screen.width > 0.0f ? (p.x - screen.x) / screen.width : 0.0f;
        const float ty = screen.height > 0.0f ? (p.y - screen.y) / screen.height : 0.0f;
        return {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMin.y + (uvMax.y - uvMin.y) * ty};
    }
};

// Where a ray from the rect's centre at `angle` (radians, counter-clockwise from +x, y up)
// leaves the rect.
Vector2 RectEdge(const Rect& r, float angle) {
    const Vector2 c = r.Center();
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    const float hw = r.width * 0.5f;
    const float hh = r.height * 0.5f;
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : FLT_MAX;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : FLT_MAX;
    const float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// How the main camera maps the world onto the screen, for the displays that hang in the world.
struct WorldView {
    Vector3 eye;
    Quaternion toCamera;
    float nearPlane = 0.1f;
    float focal = 1.0f;  // pixels per unit of x / z
    Vector2 centre;

    WorldView(const Camera& camera, float width, float height) {
        const Transform& t = camera.GetTransform();
        eye = t.GetPosition();
        toCamera = Quaternion::Inverse(t.GetRotation());
        nearPlane = std::max(camera.nearClipPlane, 1e-4f);
        const Rect& r = camera.rect;
        const float h = r.height * height;
        focal = h * 0.5f / std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kPi / 360.0f);
        centre = {(r.x + r.width * 0.5f) * width, (r.y + r.height * 0.5f) * height};
    }
    // Distance in front of the camera.
    float Depth(Vector3 world) const { return (toCamera * (world - eye)).z; }
    // False behind the near plane.
    bool Project(Vector3 world, Vector2& screen) const {
        const Vector3 c = toCamera * (world - eye);
        if (c.z < nearPlane) return false;
        screen = {centre.x + c.x / c.z * focal, centre.y + c.y / c.z * focal};
        return true;
    }
};

class Painter {
public:
    Painter(ImDrawList& list, float screenHeight, const UiFonts& fonts, GlTextureCache& textures,
            LabelPictures& pictures, double time)
        : list_(list), height_(screenHeight), fonts_(fonts), textures_(textures), pictures_(pictures), time_(time) {}

    int Elements() const { return elements_; }
    float spin_ = 0.0f;  // degrees, counter-clockwise on screen, of the image being painted

    void Walk(const GameObject& object, const Canvas& canvas) {
        if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return;
        // A canvas below this one is a layer of its own, drawn in its turn.
        if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) return;
        if (const RectTransform* rt = object.GetComponent<RectTransform>()) Paint(object, *rt);
        for (const Transform* child : object.GetTransform().Children()) Walk(child->GetGameObject(), canvas);
    }

    // A display in the world, each element where the camera sees its rectangle: turned to face
    // the camera, a rectangle projects to nearly the screen rect around its corners.
    void WalkWorld(const GameObject& object, const WorldView& view) {
        if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return;
        if (const WorldRect* rect = object.GetComponent<WorldRect>(); rect && rect->size.y > 0.0f)
            PaintWorld(object, *rect, view);
        for (const Transform* child : object.GetTransform().Children()) WalkWorld(child->GetGameObject(), view);
    }

private:
    void PaintWorld(const GameObject& object, const WorldRect& rect, const WorldView& view) {
        // The rect's middle where the camera sees it, as wide and as high as its middle lines
        // look: off the view's axis a wide lens leans a rect that faces the camera, and the box
        // round its corners would be taller than the rect itself.
        Vector2 left, right, bottom, top, middle;
        if (!view.Project(rect.WorldPoint(0.0f, 0.5f), left) || !view.Project(rect.WorldPoint(1.0f, 0.5f), right) ||
            !view.Project(rect.WorldPoint(0.5f, 0.0f), bottom) || !view.Project(rect.WorldPoint(0.5f, 1.0f), top) ||
            !view.Project(rect.WorldPoint(0.5f, 0.5f), middle))
            return;
        const float width = (right - left).Magnitude();
        const float height = (top - bottom).Magnitude();
        const Rect r{middle.x - width * 0.5f, middle.y - height * 0.5f, width, height};
        // Pixels per unit, up the rect.
        const float scale = height / rect.size.y;
        for (const auto& component : object.Components()) {
            if (component->IsDestroyed() || !component->IsEnabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(component.get())) {
                PaintImage(*image, r, Color::White());
            } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
                PaintText(*text, r, scale, Color::White());
            }
        }
    }

    void Paint(const GameObject& object, const RectTransform& rt) {
        const Rect r = rt.GetScreenRect();
        const float scale = rt.CanvasScale();
        const Selectable* selectable = object.GetComponent<Selectable>();
        const Color tint = selectable && !selectable->interactable ? kDisabledTint : Color::White();
        for (const auto& component : object.Components()) {
            if (component->IsDestroyed() || !component->IsEnabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(component.get())) {
                // Images turn with their object about the screen axis (the tilt instruments).
                spin_ = object.GetTransform().GetRotation().EulerAngles().z;
                PaintImage(*image, r, tint);
                spin_ = 0.0f;
            } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
                PaintText(*text, r, scale, tint);
            }
        }
        for (const auto& component : object.Components()) {
            if (component->IsDestroyed() || !component->IsEnabled()) continue;
            if (const auto* slider = dynamic_cast<const Slider*>(component.get())) {
                PaintSlider(*slider, r, tint);
            } else if (const auto* toggle = dynamic_cast<const Toggle*>(component.get())) {
                PaintToggle(*toggle, r, tint);
            } else if (const auto* field = dynamic_cast<const InputField*>(component.get())) {
                PaintField(*field, r, tint);
            }
        }
    }

    ImVec2 P(Vector2 p) const { return {p.x, height_ - p.y}; }
    ImVec2 P(float x, float y) const { return {x, height_ - y}; }

    // A convex polygon (screen points, either winding), fanned from its first point.
    void Polygon(const std::vector<Vector2>& points, const UvMap* uv, ImTextureID texture, ImU32 colour) {
        const int n = static_cast<int>(points.size());
        if (n < 3) return;
        if (texture) list_.PushTextureID(texture);
        const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
        list_.PrimReserve((n - 2) * 3, n);
        const auto base = static_cast<ImDrawIdx>(list_._VtxCurrentIdx);
        // Turned about the centre of the points' bounds; the picture turns with them.
        Vector2 centre;
        const bool turned = spin_ != 0.0f;
        float c = 1.0f, s = 0.0f;
        if (turned) {
            Vector2 lo = points[0], hi = points[0];
            for (const Vector2& p : points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            centre = (lo + hi) * 0.5f;
            c = std::cos(spin_ * kPi / 180.0f);
            s = std::sin(spin_ * kPi / 180.0f);
        }
        for (const Vector2& p : points) {
            Vector2 at = p;
            if (turned) {
                const Vector2 d = p - centre;
                at = {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
            }
            list_.PrimWriteVtx(P(at), uv ? uv->At(p) : white, colour);
        }
        for (int i = 1; i + 1 < n; ++i) {
            list_.PrimWriteIdx(base);
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            list_.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
        if (texture) list_.PopTextureID();
    }

    static std::vector<Vector2> Corners(const Rect& r) {
        return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    }

    void PaintImage(const Image& image, const Rect& area, Color tint) {
        const Color colour = Tinted(image.color, tint);
        Rect r = area;
        if (colour.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
        ImTextureID texture = nullptr;
        UvMap uv{r};
        if (image.sprite) {
            const Sprite& sprite = *image.sprite;
            // A picture known by its name only has nothing to show yet; a blank box in its
            // place would look like a fault.
            const unsigned int name = textures_.Get(sprite.texture);
            if (!name) return;
            texture = TextureId(name);
            const auto w = static_cast<float>(sprite.texture->Width());
            const auto h = static_cast<float>(sprite.texture->Height());
            const Rect part =
                sprite.rect.width > 0.0f && sprite.rect.height > 0.0f ? sprite.rect : Rect{0.0f, 0.0f, w, h};
            uv.uvMin = {part.x / w, part.y / h};
            uv.uvMax = {(part.x + part.width) / w, (part.y + part.height) / h};
            if (image.preserveAspect && part.width > 0.0f && part.height > 0.0f) {
                const float scale = std::min(r.width / part.width, r.height / part.height);
                const float fw = part.width * scale;
                const float fh = part.height * scale;
                r = {r.x + (r.width - fw) * 0.5f, r.y + (r.height - fh) * 0.5f, fw, fh};
                uv.screen = r;
            }
        }
        const ImU32 packed = Packed(colour);
        ++elements_;
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (!image.filled || amount >= 1.0f) {
            Polygon(Corners(r), texture ? &uv : nullptr, texture, packed);
            return;
        }
        if (amount <= 0.0f) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                Polygon(Corners({r.x, r.y, r.width * amount, r.height}), texture ? &uv : nullptr, texture, packed);
                break;
            case FillMethod::Vertical:
                Polygon(Corners({r.x, r.y, r.width, r.height * amount}), texture ? &uv : nullptr, texture, packed);
                break;
            case FillMethod::Radial360:
                Polygon(RadialFan(r, amount, image.fillClockwise), texture ? &uv : nullptr, texture, packed);
                break;
        }
    }

    // The part of the rect swept from straight down by `amount` of a turn: its centre, then
    // the edge points where the sweep starts, turns each corner and ends.
    static std::vector<Vector2> RadialFan(const Rect& r, float amount, bool clockwise) {
        const float start = -0.5f * kPi;
        const float sweep = 2.0f * kPi * amount;
        const float direction = clockwise ? -1.0f : 1.0f;
        std::vector<float> stops{0.0f};
        const float hw = r.width * 0.5f;
        const float hh = r.height * 0.5f;
        for (const float corner :
             {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)}) {
            float along = std::fmod((corner - start) * direction, 2.0f * kPi);
            if (along < 0.0f) along += 2.0f * kPi;
            if (along > 0.0f && along < sweep) stops.push_back(along);
        }
        stops.push_back(sweep);
        std::sort(stops.begin(), stops.end());
        std::vector<Vector2> fan{r.Center()};
        for (float along : stops) fan.push_back(RectEdge(r, start + direction * along));
        return fan;
    }

    struct Line {
        const char* begin;
        const char* end;
        float width;
    };

    void PaintText(const Text& text, const Rect& r, float scale, Color tint) {
        const std::string& s = text.GetText();
        const Color colour = Tinted(text.color, tint);
        const float pixels = static_cast<float>(text.fontSize) * scale;
        if (s.empty() || colour.a <= 0.0f || pixels < 1.0f) return;
        const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
        ImFont* font = fonts_.Pick(bold, pixels);
        if (!font) return;
        const std::vector<Line> lines = Lines(*font, pixels, s, r.width);
        DrawLines(*font, pixels, bold, lines, r, text.alignment, Packed(colour));
        ++elements_;
    }

    // Lines split at "\n" and wrapped at spaces to fit `width` (a word longer than the width
    // runs over it).
    static std::vector<Line> Lines(const ImFont& font, float pixels, const std::string& s, float width) {
        std::vector<Line> lines;
        const float scale = pixels / font.FontSize;
        const char* const end = s.data() + s.size();
        const char* segment = s.data();
        for (;;) {
            const char* segmentEnd = std::find(segment, end, '\n');
            const char* b = segment;
            if (b == segmentEnd) lines.push_back({b, b, 0.0f});
            while (b < segmentEnd) {
                const char* cut = width > 0.0f ? font.CalcWordWrapPositionA(scale, b, segmentEnd, width) : segmentEnd;
                if (cut <= b) cut = b + 1;
                while (cut < segmentEnd && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
                const char* visibleEnd = cut;
                while (visibleEnd > b && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\r')) --visibleEnd;
                lines.push_back({b, visibleEnd, font.CalcTextSizeA(pixels, FLT_MAX, 0.0f, b, visibleEnd).x});
                b = cut;
                while (b < segmentEnd && *b == ' ') ++b;
            }
            if (segmentEnd == end) break;
            segment = segmentEnd + 1;
        }
        return lines;
    }

    void DrawLines(ImFont& font, float pixels, bool bold, const std::vector<Line>& lines, const Rect& r,
                   TextAnchor alignment, ImU32 colour) {
        const float lineHeight = pixels;
        const bool asPictures = pixels > UiFonts::LargestSharp();
        const float total = lineHeight * static_cast<float>(lines.size());
        const float top = height_ - (r.y + r.height);
        const int column = static_cast<int>(alignment) % 3;  // left, centre, right
        const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
        float y = row == 0 ? top : (row == 1 ? top + (r.height - total) * 0.5f : top + r.height - total);
        for (const Line& line : lines) {
            if (line.end > line.begin) {
                if (!asPictures || !DrawPicturedLine(line, pixels, bold, r, column, y, colour)) {
                    const float x =
                        column == 0 ? r.x
                                    : (column == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width);
                    list_.AddText(&font, pixels, ImVec2(std::round(x), std::round(y)), colour, line.begin, line.end);
                }
            }
            y += lineHeight;
        }
    }

    // Both measure a line's height the same way (ascender to descender), so the picture takes
    // the place the atlas's glyphs would.
    bool DrawPicturedLine(const Line& line, float pixels, bool bold, const Rect& r, int column, float top,
                          ImU32 colour) {
        const auto picture = pictures_.Get(
            std::string(line.begin, line.end),
            static_cast<int>(std::lround(std::min(pixels, float{TextPicture::kLargestLineHeight}))), bold);
        const unsigned int name = textures_.Get(picture);
        if (!name) return false;
        // A picture drawn smaller than asked (a label too large for one) is stretched to the size.
        const float drawn = static_cast<float>(picture->Height() - 2 * TextPicture::kPadding);
        const float stretch = drawn > 0.0f && drawn < std::round(pixels) ? pixels / drawn : 1.0f;
        const float pad = static_cast<float>(TextPicture::kPadding) * stretch;
        const auto w = static_cast<float>(picture->Width()) * stretch;
        const auto h = static_cast<float>(picture->Height()) * stretch;
        const float ink = w - 2.0f * pad;
        const float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - ink) * 0.5f : r.x + r.width - ink);
        const ImVec2 min(std::round(x) - pad, std::round(top) - pad);
        // The picture's rows run from the bottom: its top is v = 1.
        list_.AddImage(TextureId(name), min, ImVec2(min.x + w, min.y + h), ImVec2(0, 1), ImVec2(1, 0), colour);
        return true;
    }

    void PaintSlider(const Slider& slider, const Rect& r, Color tint) {
        if (r.width <= 0.0f || r.height <= 0.0f) return;
        const float x = r.x + std::clamp(slider.NormalizedValue(), 0.0f, 1.0f) * r.width;
        const float cy = r.y + r.height * 0.5f;
        const float half = r.height * 0.25f;
        list_.AddRectFilled(P(r.x, cy + half), P(x, cy - half), Packed(Tinted(kAccent, tint)));
        const float radius = std::max(4.0f, r.height * 0.7f);
        list_.AddCircleFilled(P(x, cy), radius, Packed(Tinted(kHandle, tint)));
        list_.AddCircle(P(x, cy), radius, Packed(Tinted({0.1f, 0.1f, 0.1f, 0.8f}, tint)), 0,
                        std::max(1.0f, radius * 0.12f));
        ++elements_;
    }

    void PaintToggle(const Toggle& toggle, const Rect& r, Color tint) {
        const float side = std::min(r.width, r.height) * 0.8f;
        if (side <= 0.0f) return;
        const Vector2 c = r.Center();
        const ImVec2 min = P(c.x - side * 0.5f, c.y + side * 0.5f);
        const ImVec2 max = P(c.x + side * 0.5f, c.y - side * 0.5f);
        list_.AddRectFilled(min, max, Packed(Tinted(kBox, tint)), side * 0.12f);
        list_.AddRect(min, max, Packed(Tinted(kHandle, tint)), side * 0.12f, 0, std::max(1.0f, side * 0.07f));
        if (toggle.IsOn()) {
            // A tick, in the box's own top-down coordinates.
            const std::array<ImVec2, 3> tick{ImVec2(min.x + side * 0.22f, min.y + side * 0.52f),
                                             ImVec2(min.x + side * 0.43f, min.y + side * 0.72f),
                                             ImVec2(min.x + side * 0.80f, min.y + side * 0.28f)};
            list_.AddPolyline(tick.data(), static_cast<int>(tick.size()), Packed(Tinted(kAccent, tint)), 0,
                              std::max(1.5f, side * 0.14f));
        }
        ++elements_;
    }

    void PaintField(const InputField& field, const Rect& r, Color tint) {
        float pixels = r.height * 0.6f;
        if (pixels < 1.0f) return;
        ImFont* font = fonts_.Pick(false, pixels);
        if (!font) return;
        const float pad = r.height * 0.2f;
        const std::string& s = field.GetText();
        // A long text shrinks to fit the box, down to a size still read easily; past that it
        // is cut at the box's edge rather than drawn over what lies beside it.
        const float room = r.width - 2.0f * pad;
        const float wide = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
        if (wide > room && room > 0.0f) pixels = std::max(r.height * 0.35f, pixels * room / wide);
        const ImU32 colour = Packed(Tinted(Color::White(), tint));
        const float y = height_ - (r.y + r.height) + (r.height - pixels) * 0.5f;
        list_.PushClipRect(ImVec2(r.x, height_ - (r.y + r.height)), ImVec2(r.x + r.width, height_ - r.y), true);
        list_.AddText(font, pixels, ImVec2(std::round(r.x + pad), std::round(y)), colour, s.data(),
                      s.data() + s.size());
        list_.PopClipRect();
        // The caret blinks twice a second while the field has the keyboard.
        if (field.IsFocused() && std::fmod(time_, 1.0) < 0.5) {
            const float x = std::min(
                r.x + r.width - 2.0f,
                r.x + pad + font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x + 1.0f);
            list_.AddLine(ImVec2(x, y), ImVec2(x, y + pixels), colour, std::max(1.0f, pixels * 0.08f));
        }
        ++elements_;
    }

    ImDrawList& list_;
    float height_;
    const UiFonts& fonts_;
    GlTextureCache& textures_;
    LabelPictures& pictures_;
    double time_;
    int elements_ = 0;
};

// Scenes without an event system still show their canvases, in the same order.
std::vector<Canvas*> CanvasesOf(const Scene& scene) {
    if (const EventSystem* events = scene.FindComponent<EventSystem>()) return events->CanvasesInDrawOrder();
    std::vector<Canvas*> out;
    std::vector<const GameObject*> stack;
    const std::vector<GameObject*> roots = scene.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o->IsDestroyed() || !o->IsActiveInHierarchy()) continue;
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) out.push_back(c);
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace

UiDrawer::UiDrawer() = default;

UiDrawer::~UiDrawer() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    textures_.Clear();
    if (backend_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
}

bool UiDrawer::Initialize(std::string& warning) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Pointers belong to the game's own event system.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    fonts_.Load(warning);
    backend_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!backend_) return false;
    // Baking the atlas here keeps its cost in start-up rather than in the first frame.
    if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) return false;
    // The atlas lives on the graphics card from now on.
    io.Fonts->ClearTexData();
    return true;
}

void UiDrawer::Draw(Scene& scene, int framebufferWidth, int framebufferHeight, float seconds) {
    stats_ = {};
    if (!context_ || !backend_ || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = seconds > 0.0f ? seconds : 1.0f / 60.0f;
    time_ += io.DeltaTime;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    ImDrawList& list = *ImGui::GetForegroundDrawList();
    // Side by side, everything is painted once in the left half, whose size the canvases were
    // laid out for, and drawn again shifted into the right.
    const bool halves = scene.SideBySide();
    const int paintedWidth = halves ? std::max(1, framebufferWidth / 2) : framebufferWidth;
    if (halves)
        list.PushClipRect(ImVec2(0.0f, 0.0f),
                          ImVec2(static_cast<float>(paintedWidth), static_cast<float>(framebufferHeight)));
    Painter painter(list, static_cast<float>(framebufferHeight), fonts_, textures_, pictures_, time_);
    // Displays in the world first, farthest first, so that the screen's own stay on top.
    if (const Camera* camera = Camera::Main(scene)) {
        // The camera's rect is a share of the whole window (side by side, the left eye's half).
        const WorldView view(*camera, static_cast<float>(framebufferWidth), static_cast<float>(framebufferHeight));
        worldCanvases_.clear();
        for (WorldCanvas* canvas : scene.GetRenderList().Items<WorldCanvas>()) {
            if (!RenderList::Shows(*canvas)) continue;
            const float depth = view.Depth(canvas->GetTransform().GetPosition());
            if (depth > view.nearPlane) worldCanvases_.emplace_back(depth, canvas);
        }
        std::sort(worldCanvases_.begin(), worldCanvases_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [depth, canvas] : worldCanvases_) painter.WalkWorld(canvas->GetGameObject(), view);
    }
    for (Canvas* canvas : CanvasesOf(scene)) {
        // A resize since the last layout must not draw the old one.
        canvas->RelayoutIfScreenChanged();
        painter.Walk(canvas->GetGameObject(), *canvas);
    }
    if (halves) list.PopClipRect();
    stats_.elements = painter.Elements();
    stats_.vertices = list.VtxBuffer.Size;

    ImGui::Render();
    ImDrawData* drawn = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(drawn);
    if (halves) {
        // The same lists again, the view moved left by a half: what lay in the left half now
        // lands in the right, clip rectangles with it.
        drawn->DisplayPos.x -= static_cast<float>(paintedWidth);
        ImGui_ImplOpenGL3_RenderDrawData(drawn);
    }
    pictures_.EndFrame();
    textures_.EndFrame();
    stats_.textures = textures_.Size();
}

}  // namespace qd
