/*
 * Paints the card behind the input curve pixel by pixel, each taking the last colour that applies:
 * card, grid, then axis.
 */
#include "content/CurveBackground.h"

#include "platform/ui/Texture.h"

namespace qd {

std::shared_ptr<Texture> MakeCurveBackground() {
    constexpr int kWidth = 250;
    constexpr int kHeight = 172;
    // Ten grid steps of 12 columns and 8 rows reach 120 and 80 pixels from the origin, inside the
    // picture's edges.
    constexpr int kOriginX = 125;
    constexpr int kOriginY = 86;
    return std::make_shared<Texture>(kWidth, kHeight, [](Texture& texture) {
        const Color card{0.08f, 0.1f, 0.13f, 1.0f};
        const Color grid{0.2f, 0.23f, 0.28f, 1.0f};
        const Color axis{0.75f, 0.78f, 0.82f, 1.0f};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Color c = card;
                // Grid lines at tenths of a full deflection each way.
                if ((x - kOriginX) % 12 == 0 || (y - kOriginY) % 8 == 0) c = grid;
                // Comes after the grid test, which the axes also pass at offset 0, so they keep
                // their brighter colour.
                if (x == kOriginX || y == kOriginY) c = axis;
                texture.SetPixel(x, y, c);
            }
        }
        texture.Apply();
    });
}

}  // namespace qd
