/*
 * Draws a function of the deflection as pixels over a background. EditKeysAngle reads two
 * preferences, rebuilds the curve and has UpdateCurve make a new texture, which goes into the
 * Image on the same object if there is one. Paint keeps no state and works with fixed pixel
 * positions, so the background has to be laid out for them.
 */
#include "settings/CurveVisualizer.h"

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/math/Numeric.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "profile/PrefKeys.h"

namespace qd {

void CurveVisualizer::Start() { EditKeysAngle(); }

void CurveVisualizer::EditKeysAngle() {
    const Preferences& prefs = GetApp().GetPreferences();
    const float k1 = prefs.GetFloat(PrefKeys::SliderCurveKey1);
    const float k2 = prefs.GetFloat(PrefKeys::SliderCurveKey2);
    // The ends stay at (0, 0) and (1, 1); k1 and k2 only shape what lies between.
    c = Curve({{0.0f, 0.0f, k1, k1}, {1.0f, 1.0f, k2, k2}});
    UpdateCurve();
}

void CurveVisualizer::Paint(Texture& into, const std::function<float(float)>& shape, Color colour) {
    auto paint = [&](int x, int y) {
        into.SetPixel(x, y, colour);
        into.SetPixel(x, y - 1, colour);
        into.SetPixel(x, y + 1, colour);
    };
    // Here t runs from 0 to 118/119. For a straight line, x = 184 gives t = 0.496 and y = 86 + 40
    // = 126.
    for (int x = 125; x <= 243; ++x) {
        const float t = static_cast<float>(x - 125) / 119.0f;
        const int y = Numeric::Clamp(86 + Numeric::RoundToInt(81.0f * shape(t)), 86, 167);
        paint(Numeric::Clamp(x, 125, 244), y);
    }
    // The left half runs the other way: t is 1 at x = 6, where a shape value of 1 gives y = 85 -
    // 80 = 5.
    for (int x = 6; x <= 124; ++x) {
        const float t = 1.0f - static_cast<float>(x - 6) / 119.0f;
        const int y = Numeric::Clamp(85 - Numeric::RoundToInt(80.0f * shape(t)), 5, 85);
        paint(Numeric::Clamp(x, 6, 125), y);
    }
}

void CurveVisualizer::UpdateCurve() {
    if (!defaultImage) return;
    // Painted when first shown, from the curve and background as they are now.
    auto texture = std::make_shared<Texture>(
        defaultImage->Width(), defaultImage->Height(), [background = defaultImage, curve = c](Texture& into) {
            into.SetPixels(background->GetPixels());
            Paint(
                into, [&curve](float t) { return curve.Evaluate(t); }, Color{0.0f, 1.0f, 0.0f, 1.0f});
            into.Apply();
        });
    picture = texture;
    if (auto* image = GetGameObject().GetComponent<Image>()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = "input curve";
        sprite->texture = texture;
        sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->pivot = {0.5f, 0.5f};
        image->sprite = sprite;
    }
}

}  // namespace qd
