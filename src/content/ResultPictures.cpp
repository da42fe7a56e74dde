#include "content/ResultPictures.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Color.h"
#include "platform/ui/Texture.h"

namespace qd {

namespace {

constexpr float kPi = 3.14159265f;

// Signed distance (negative inside) of a five-pointed star of outer radius 1 about the origin.
float StarDistance(float x, float y) {
    const float inner = 0.45f;
    // Folded into one of ten sectors, the star's edge is the line between an outer and an
    // inner point.
    float a = std::atan2(x, y);
    const float sector = kPi / 5.0f;
    a = std::fmod(std::fabs(a), 2.0f * sector);
    if (a > sector) a = 2.0f * sector - a;
    const float r = std::hypot(x, y);
    const float px = r * std::sin(a), py = r * std::cos(a);
    const float ax = 0.0f, ay = 1.0f;
    const float bx = inner * std::sin(sector), by = inner * std::cos(sector);
    const float ex = bx - ax, ey = by - ay;
    const float len = std::hypot(ex, ey);
    // Outward normal of the edge points away from the centre.
    const float nx = -ey / len, ny = ex / len;
    return (px - ax) * nx + (py - ay) * ny;
}

float BarDistance(float x, float y, float halfLength, float halfWidth) {
    return std::max(std::fabs(x) - halfLength, std::fabs(y) - halfWidth);
}

float CrossDistance(float x, float y) {
    const float c = std::cos(kPi / 4.0f), s = std::sin(kPi / 4.0f);
    const float u = c * x - s * y, v = s * x + c * y;
    return std::min(BarDistance(u, v, 0.62f, 0.13f), BarDistance(v, u, 0.62f, 0.13f));
}

float EqualsDistance(float x, float y) {
    return std::min(BarDistance(x, y - 0.22f, 0.55f, 0.11f), BarDistance(x, y + 0.22f, 0.55f, 0.11f));
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Paint(Texture& texture, ResultPicture kind, int size) {
    const Color disc = kind == ResultPicture::Won    ? Color{0.12f, 0.3f, 0.7f, 1.0f}
                       : kind == ResultPicture::Lost ? Color{0.55f, 0.08f, 0.08f, 1.0f}
                                                     : Color{0.3f, 0.32f, 0.36f, 1.0f};
    const Color sign = kind == ResultPicture::Won    ? Color{1.0f, 0.82f, 0.2f, 1.0f}
                       : kind == ResultPicture::Lost ? Color{1.0f, 1.0f, 1.0f, 1.0f}
                                                     : Color{0.9f, 0.9f, 0.92f, 1.0f};
    const float half = 0.5f * static_cast<float>(size);
    const float pixel = 1.0f / half;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const float x = (static_cast<float>(px) + 0.5f - half) / half;
            const float y = (static_cast<float>(py) + 0.5f - half) / half;
            const float r = std::hypot(x, y);
            // A ring of the sign's colour round the disc, the sign inside, soft edges.
            const float discAlpha = std::clamp((1.0f - r) / (1.5f * pixel), 0.0f, 1.0f);
            const float ring = std::clamp((r - 0.88f) / (1.5f * pixel), 0.0f, 1.0f);
            const float d = kind == ResultPicture::Won    ? StarDistance(x / 0.66f, y / 0.66f) * 0.66f
                            : kind == ResultPicture::Lost ? CrossDistance(x, y)
                                                          : EqualsDistance(x, y);
            const float inSign = std::clamp(-d / (1.5f * pixel) + 0.5f, 0.0f, 1.0f);
            Color c = Mix(disc, sign, std::max(ring, inSign));
            c.a = discAlpha;
            texture.SetPixel(px, py, c);
        }
    }
    texture.Apply();
}

}  // namespace

std::shared_ptr<Texture> MakeResultPicture(ResultPicture kind, int size) {
    // Painted when first drawn or read: a run without a window never shows a battle's result.
    return std::make_shared<Texture>(size, size, [kind, size](Texture& picture) { Paint(picture, kind, size); });
}

}  // namespace qd
