#include "content/DiscPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Vector2.h"
#include "platform/ui/Texture.h"

namespace qd {

std::shared_ptr<Texture> MakeDiscPicture(int diameter, float hole) {
    return std::make_shared<Texture>(diameter, diameter, [diameter, hole](Texture& texture) {
        const float r = 0.5f * static_cast<float>(diameter);
        const float inner = hole * r;
        for (int y = 0; y < diameter; ++y) {
            for (int x = 0; x < diameter; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
                // A pixel and a half of soft edge on each rim keeps the circle smooth at any size.
                float a = std::clamp((r - d) / 1.5f, 0.0f, 1.0f);
                if (inner > 0.0f) a = std::min(a, std::clamp((d - inner) / 1.5f, 0.0f, 1.0f));
                texture.SetPixel(x, y, {1.0f, 1.0f, 1.0f, a});
            }
        }
        texture.Apply();
    });
}

}  // namespace qd

namespace qd {

std::shared_ptr<Texture> MakeLevelPicture(int width, int height) {
    return std::make_shared<Texture>(width, height, [width, height](Texture& texture) {
        const int mid = height / 2;
        const int thickness = std::max(2, height / 8);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool bar = std::abs(y - mid) < thickness && x > width / 12 && x < width - width / 12;
                const bool mark = std::abs(x - width / 2) < thickness && y > mid;
                texture.SetPixel(x, y, {1.0f, 1.0f, 1.0f, bar || mark ? 1.0f : 0.0f});
            }
        }
        texture.Apply();
    });
}

}  // namespace qd

namespace qd {

std::shared_ptr<Texture> MakeArrowPicture(int size) {
    return std::make_shared<Texture>(size, size, [size](Texture& texture) {
        // A triangle with its tip on the right and its base on the left, in -1..1 across the picture.
        const Vector2 corners[3] = {{0.9f, 0.0f}, {-0.7f, 0.75f}, {-0.7f, -0.75f}};
        const float pixel = 2.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Vector2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                                (static_cast<float>(y) + 0.5f) * pixel - 1.0f};
                // Inside by how far from the nearest edge, a pixel and a half of soft rim.
                float inside = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    const Vector2 a = corners[i];
                    const Vector2 b = corners[(i + 1) % 3];
                    const Vector2 edge = b - a;
                    const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
                    // The corners run counter-clockwise, so the inside lies to the left of each edge.
                    inside = std::min(inside, ((p.y - a.y) * edge.x - (p.x - a.x) * edge.y) / length);
                }
                texture.SetPixel(x, y, {1.0f, 1.0f, 1.0f, std::clamp(inside / (1.5f * pixel), 0.0f, 1.0f)});
            }
        }
        texture.Apply();
    });
}

}  // namespace qd
