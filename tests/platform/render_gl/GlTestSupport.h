#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Color.h"
#include "platform/render/gl/GlRenderer.h"

namespace qd::testing {

// One GL context and renderer per test program, on a private virtual display, so that every
// test draws into the same 1280 × 720 back buffer. Null with the reason when there is none.
inline constexpr int kBufferWidth = 1280;
inline constexpr int kBufferHeight = 720;
GlRenderer* SharedRenderer(std::string& whyNot, bool& displayMissing);

// A read-back frame, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Share of the pixels in [x0, x1) × [y0, y1) for which `test` holds.
    double Share(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const;
    // Mean position of the pixels for which `test` holds; false when there are none.
    bool Centroid(const std::function<bool(Pixel)>& test, double& x, double& y) const;
    int Count(const std::function<bool(Pixel)>& test) const;
    bool SavePng(const std::filesystem::path& file) const;
};

inline bool IsSky(Picture::Pixel p) { return p.b > 150 && p.b >= p.r && p.b >= p.g - 10; }
inline bool IsRed(Picture::Pixel p) { return p.r > 90 && p.r > 2 * p.g && p.r > 2 * p.b; }
inline bool IsBlue(Picture::Pixel p) { return p.b > 90 && p.b > 3 * p.r && p.b > 2 * p.g; }  // not the sky
inline bool IsGreen(Picture::Pixel p) { return p.g > 60 && p.g > p.r + 10 && p.g > p.b + 10; }
inline bool IsBlack(Picture::Pixel p) { return p.r + p.g + p.b < 10; }

// A model (a unit cube unless named) of one colour, and a camera with the default settings.
GameObject& Box(Scene& scene, Vector3 at, Color colour, float size = 1.0f, const char* mesh = "cube");
GameObject& CameraAt(Scene& scene, Vector3 at, Quaternion rotation = Quaternion::Identity());

// Draws small scenes built in code and reads them back.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A new scene filled by `build`, under a map's name where what is drawn depends on it.
    Scene& Build(const std::function<void(Scene&)>& build, const std::string& name = "Test");
    Picture Draw(int width = 160, int height = 120);
    void Frames(int n);

    App app;
    GlRenderer* renderer = nullptr;
    std::function<void(Scene&)> builder_;
};

}  // namespace qd::testing
