#include "platform/render/SunLight.h"

#include <cmath>

namespace qd {

namespace {

// Elevation and compass bearing in degrees (0 north along +z, 90 east along +x).
Vector3 Towards(float elevation, float bearing) {
    constexpr float kDegree = 3.14159265358979f / 180.0f;
    const float e = elevation * kDegree, b = bearing * kDegree;
    return {std::cos(e) * std::sin(b), std::sin(e), std::cos(e) * std::cos(b)};
}

struct MapSun {
    std::string_view scene;
    float elevation, bearing;
    Color colour;
};

// Low enough everywhere that a drone's shadow falls beside it, where a pilot looking down on
// the chase camera can read it; each map its own time of day.
constexpr MapSun kSuns[] = {
    // Mid-morning behind the pilot's left shoulder, as the plain look has always lit it.
    {"Field", 48.1f, 222.0f, {1.0f, 0.95f, 0.86f, 1.0f}},
    // Higher, so that light reaches between the trees.
    {"Forest", 55.0f, 200.0f, {0.98f, 0.95f, 0.88f, 1.0f}},
    // Late afternoon across the gorge: long shadows on warm rock.
    {"Canyon", 30.0f, 250.0f, {1.0f, 0.86f, 0.7f, 1.0f}},
    {"Lakes", 40.0f, 160.0f, {1.0f, 0.96f, 0.9f, 1.0f}},
    {"Hills", 35.0f, 120.0f, {1.0f, 0.92f, 0.8f, 1.0f}},
};

}  // namespace

SunLight SunLight::Default() { return {Towards(48.1f, 222.0f), {1.0f, 0.95f, 0.86f, 1.0f}}; }

SunLight SunLight::ForScene(std::string_view name) {
    for (const MapSun& s : kSuns)
        if (s.scene == name) return {Towards(s.elevation, s.bearing), s.colour};
    return Default();
}

}  // namespace qd
